// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What RemoteSession sends over the wire, one step at a time. What does it (libcurl with OpenSSL
// and libssh2) is in the network module (net/NetworkModule.h).

#include "FileHost.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// Limits that keep a silent server from holding the admin: to connect, and for a transfer or
// reply that stops moving.
inline constexpr int RemoteConnectSeconds = 15;
inline constexpr int RemoteIdleSeconds = 30;

// One step: what a failure calls it, the path on the server it is about, and what it sends.
struct TransportStep {
    QString step;
    QString path;
    // The path is a folder: its listing, or the place commands run in.
    bool folder = false;
    QByteArray sent;
    bool upload = false;
    bool listOnly = false;
    bool noBody = false;
    QStringList commands;
};

// What the session that owns a transport lets it see while a step runs, from the worker thread.
struct TransportControl {
    const std::atomic_bool *cancelled = nullptr;
    const std::atomic_bool *cancellable = nullptr;
    const std::function<void(qint64 done, qint64 total)> *progress = nullptr;
};

class RemoteTransport
{
public:
    virtual ~RemoteTransport() = default;
    // Runs `step` over the one connection and returns what the server sent. Throws RemoteError.
    virtual QByteArray perform(const TransportStep &step) = 0;
};

// Makes the transport of one login (NetworkTransports() in net/ gives the real one): a session
// is given it, so that this room never reaches for the network module itself.
using TransportOpener = std::function<std::unique_ptr<RemoteTransport>(
    const FileHost &server, const QString &password, const TransportControl &control)>;
