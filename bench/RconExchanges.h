// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two ways from «Перезапустить карту» to the verdict that the RCON benchmarks set side by
// side, on the real game server run from a copy on 127.0.0.1: ZOLVYR's RCON client run through
// RconWork from the main thread, and a bare QUdpSocket client doing the same exchanges with the
// same waits (the map change and its answer, `status` at once and every half second until the
// server answers with its map, then `amxx plugins`, each answer read until the line has been
// quiet, as the server marks no end).

#include "GameServer.h"
#include "GameServerCheck.h"
#include "RconClient.h"
#include "RconWork.h"

#include <QEventLoop>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

// The game server of the run, started once; its port is 0 where it does not run.
inline GameServer &BenchGameServer()
{
    static GameServer running;
    static const bool started = running.copy().isEmpty() && running.start();
    Q_UNUSED(started);
    return running;
}

// ZOLVYR's way; false where it gave no verdict.
inline bool ZolvyrFromYesToVerdict(GameServer &game)
{
    RconWork work;
    QEventLoop loop;
    QObject::connect(&work, &RconWork::finished, &loop, &QEventLoop::quit);
    PluginVerdict verdict;
    work.run(
        [&game](const std::atomic_bool *cancelled) {
            return std::make_unique<RconClient>(QStringLiteral("127.0.0.1"), game.port,
                                                game.password, cancelled);
        },
        [&verdict](RconChannel &rcon, const RconWork::Stage &stage,
                   const std::atomic_bool &cancelled) {
            RestartMap(rcon, QStringLiteral("boot"), &cancelled);
            stage(QStringLiteral("Спрашиваю сервер, запустился ли плагин…"));
            verdict = CheckPlugin(rcon, QStringLiteral("admin.amxx"), QString());
        });
    loop.exec();
    return verdict.running;
}

// One bare exchange: challenge, command, the answer until the line has been quiet once the
// first datagram came (within the time ZOLVYR gives it: a map change is answered only once the
// new map has started).
inline QByteArray BareExchange(QUdpSocket &socket, const QByteArray &password,
                               const QByteArray &command)
{
    const QByteArray marker("\xff\xff\xff\xff", 4);
    // What an earlier command's late datagrams left is not this answer.
    while (socket.hasPendingDatagrams())
        socket.receiveDatagram();
    socket.write(marker + "challenge rcon\n");
    if (!socket.waitForReadyRead(RconChannel::AnswerLimitMs))
        return {};
    const QList<QByteArray> words =
        socket.receiveDatagram().data().mid(4).replace('\0', "").trimmed().split(' ');
    if (words.size() != 3)
        return {};
    socket.write(marker + "rcon " + words[2] + " \"" + password + "\" " + command + "\n");
    QByteArray answer;
    for (int wait = RconChannel::AnswerLimitMs; socket.waitForReadyRead(wait);
         wait = RconChannel::QuietMs)
        while (socket.hasPendingDatagrams())
            answer += socket.receiveDatagram().data().mid(5);
    return answer;
}

// The bare client's way; false where the server listed no plugins.
inline bool BareClientSameExchanges(GameServer &game)
{
    QUdpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, game.port);
    BareExchange(socket, game.password, "changelevel boot");
    for (int tries = 0; tries < 120; ++tries) {
        if (BareExchange(socket, game.password, "status").contains("map"))
            break;
        QThread::msleep(500);
    }
    return BareExchange(socket, game.password, "amxx plugins").contains("admin.amxx");
}
