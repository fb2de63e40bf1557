// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// GoldSrc RCON over UDP (QUdpSocket): for each command a challenge, then the command with the
// password, then the answer's datagrams, split ones put together, gathered until the line is
// quiet (the server marks no end), within bounds of time and bytes.

#include "RconChannel.h"

#include <QHash>

#include <memory>

class QUdpSocket;

// Puts the answer's datagrams together: whole ones ("\xff\xff\xff\xff" "l" + text), and split ones
// ("\xfe\xff\xff\xff", a sequence number, part and count) once all their parts are there. Bounded
// by RconChannel::MaxAnswerBytes.
class RconDatagrams
{
public:
    void add(const QByteArray &datagram);
    QByteArray text() const { return gathered; }
    bool full() const { return gathered.size() >= RconChannel::MaxAnswerBytes; }

private:
    void addWhole(const QByteArray &packet);

    QByteArray gathered;
    // Split parts by sequence number and part number.
    QHash<qint32, QHash<int, QByteArray>> parts;
};

class RconClient : public RconChannel
{
public:
    // `cancelled` may be set from any thread to end the command under way.
    RconClient(const QString &host, quint16 port, const QByteArray &password,
               const std::atomic_bool *cancelled = nullptr);
    ~RconClient() override;

    QByteArray send(const QByteArray &command) override;

private:
    void connectSocket();
    void throwIfCancelled() const;
    // Waits up to `ms` for datagrams; false where none came. Throws where nobody listens.
    bool waitForDatagrams(int ms);
    // The longest wait between looks at the cancel flag.
    static constexpr int WaitSliceMs = 50;
    QByteArray challenge();
    RconDatagrams gather();
    [[noreturn]] void noAnswer() const;

    QString host;
    quint16 port;
    QByteArray password;
    const std::atomic_bool *cancelled;
    std::unique_ptr<QUdpSocket> socket;
};
