// SPDX-License-Identifier: GPL-3.0-or-later
// One plugin onto twenty healthy local targets at once (each a game server copied from
// ../shared/goldsrc-server behind an FTP server of the tests, with its RCON): the plugin's
// transfer, the map change and the verdict. Measured in one run: each target alone, then all
// twenty at once; printed: the wall time of all at once against the slowest single target's, the
// longest stretch the driving thread was busy (a timer of 1 ms that should tick throughout), and
// the peak memory more per target than with one. A plain program: the figures are read by hand.
#include "FileHelpers.h"
#include "GameServer.h"
#include "NetworkModule.h"
#include "PluginCompiler.h"
#include "PluginSource.h"
#include "RconChannel.h"
#include "Rollout.h"
#include "ServerCopy.h"
#include "WindowDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace
{

// The process's resident memory now, in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

struct Measured {
    qint64 wallMs = 0;
    qint64 longestBusyMs = 0;
    qint64 peakKiB = 0;
    int running = 0;
};

// Install, map change and verdict on `targets`, with the driving thread watched throughout.
Measured roll(const QList<RolloutTarget> &targets, const QString &amxx)
{
    Rollout rollout(
        targets, NetworkTransports(),
        [](const RconTarget &server, const QString &password, const std::atomic_bool *cancelled) {
            return LoadedNetworkModule().openRcon(server.host, quint16(server.port),
                                                  password.toUtf8(), cancelled);
        });
    Measured measured;
    QElapsedTimer sinceTick;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        measured.longestBusyMs = std::max(measured.longestBusyMs, sinceTick.restart());
        measured.peakKiB = std::max(measured.peakKiB, residentKiB());
    });
    QEventLoop loop;
    QObject::connect(&rollout, &Rollout::finished, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    heartbeat.start();
    rollout.install(amxx, QStringLiteral("1.10.0-manual"), false);
    loop.exec();
    QList<int> all;
    for (int k = 0; k < targets.size(); ++k)
        all << k;
    rollout.restart(all, QStringLiteral("menu.amxx"), QStringLiteral("Мой первый плагин!"));
    loop.exec();
    measured.wallMs = wall.elapsed();
    for (int k = 0; k < targets.size(); ++k)
        measured.running += rollout.outcome(k).kind == RolloutOutcome::Running ? 1 : 0;
    return measured;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int Targets = 20;
    ServerCopy compiler;
    if (const QString missing = compiler.make(); !missing.isEmpty()) {
        std::printf("nothing measured: %s\n", qPrintable(missing));
        return 0;
    }
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("menu.sma"));
    writeFile(source,
              PluginOutputText(windowDefaults({{QStringLiteral("Кик"), QStringLiteral("ADMIN_KICK"),
                                                QStringLiteral("amx_kickmenu")}})));
    PluginCompiler compile;
    QEventLoop compiled;
    QObject::connect(&compile, &PluginCompiler::finished, &compiled, &QEventLoop::quit);
    compile.start(compiler.compiler, source);
    compiled.exec();
    const QString amxx = folder.filePath(QStringLiteral("menu.amxx"));

    std::vector<std::unique_ptr<GameServer>> games;
    std::vector<std::unique_ptr<TestServer>> hosts;
    QList<RolloutTarget> targets;
    for (int k = 0; k < Targets; ++k) {
        games.push_back(std::make_unique<GameServer>());
        GameServer &game = *games.back();
        if (const QString missing = game.copy(); !missing.isEmpty() || !game.start()) {
            std::printf("nothing measured: the game server does not run here %s\n",
                        qPrintable(missing));
            return 0;
        }
        hosts.push_back(std::make_unique<TestServer>());
        if (!hosts.back()->start(FileHost::Ftp, game.root.filePath(QStringLiteral("valve")),
                                 QString())) {
            std::puts("nothing measured: the test FTP server does not run here");
            return 0;
        }
        RconTarget rcon;
        rcon.host = QStringLiteral("127.0.0.1");
        rcon.port = game.port;
        targets << RolloutTarget{
            QStringLiteral("target %1").arg(k), hosts.back()->server, QString(), TestPassword, rcon,
            QString::fromLatin1(game.password)};
    }

    qint64 slowest = 0;
    qint64 onePeak = 0;
    for (const RolloutTarget &target : targets) {
        const Measured alone = roll({target}, amxx);
        if (alone.running != 1) {
            std::printf("%s gave no running verdict alone\n", qPrintable(target.name));
            return 1;
        }
        slowest = std::max(slowest, alone.wallMs);
        onePeak = std::max(onePeak, alone.peakKiB);
    }
    const Measured all = roll(targets, amxx);
    std::printf("targets %d, running %d\n", Targets, all.running);
    std::printf("all at once %lld ms, slowest single %lld ms, ratio %.2f (goal <= 1.5)\n",
                static_cast<long long>(all.wallMs), static_cast<long long>(slowest),
                double(all.wallMs) / double(slowest));
    std::printf("driving thread busy at most %lld ms at a stretch (goal <= 16)\n",
                static_cast<long long>(all.longestBusyMs));
    std::printf("peak memory %lld KiB with one target, %lld KiB with %d: %.2f MiB more per "
                "target (goal <= 2)\n",
                static_cast<long long>(onePeak), static_cast<long long>(all.peakKiB), Targets,
                double(all.peakKiB - onePeak) / 1024.0 / (Targets - 1));
    return all.running == Targets ? 0 : 1;
}
