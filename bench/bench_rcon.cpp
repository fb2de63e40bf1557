// SPDX-License-Identifier: GPL-3.0-or-later
// From the admin's «Перезапустить карту» to the verdict, on the real game server run from a copy
// on 127.0.0.1: the map change, `status` until the server answers with its map, then `amxx
// plugins`, by ZOLVYR's RCON client run through RconWork from the main thread, against the same
// exchanges by a bare QUdpSocket client in the same run (the same waits: the server marks no
// end to an answer, so both read until the line has been quiet, and both ask `status` every half
// second). The main thread's processor time over ZOLVYR's step is reported as a counter.
#include "GameServer.h"
#include "RconClient.h"
#include "RconWork.h"
#include "ServerCheck.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <ctime>

namespace
{

GameServer &server()
{
    static GameServer running;
    static const bool started = running.copy().isEmpty() && running.start();
    Q_UNUSED(started);
    return running;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void zolvyrFromYesToVerdict(benchmark::State &state)
{
    GameServer &game = server();
    if (game.port == 0)
        return state.SkipWithError("the game server does not run here");
    double busy = 0;
    for (auto _ : state) {
        RconWork work;
        QEventLoop loop;
        QObject::connect(&work, &RconWork::finished, &loop, &QEventLoop::quit);
        PluginVerdict verdict;
        const double before = threadSeconds();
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
        busy += threadSeconds() - before;
        if (!verdict.running)
            return state.SkipWithError("no verdict");
    }
    state.counters["main_thread_ms"] = benchmark::Counter(busy * 1000 / double(state.iterations()));
}

// One bare exchange: challenge, command, the answer until the line has been quiet.
QByteArray bare(QUdpSocket &socket, const QByteArray &password, const QByteArray &command)
{
    const QByteArray marker("\xff\xff\xff\xff", 4);
    socket.write(marker + "challenge rcon\n");
    if (!socket.waitForReadyRead(5000))
        return {};
    const QList<QByteArray> words =
        socket.receiveDatagram().data().mid(4).replace('\0', "").trimmed().split(' ');
    if (words.size() != 3)
        return {};
    socket.write(marker + "rcon " + words[2] + " \"" + password + "\" " + command + "\n");
    QByteArray answer;
    while (socket.waitForReadyRead(RconChannel::QuietMs))
        while (socket.hasPendingDatagrams())
            answer += socket.receiveDatagram().data().mid(5);
    return answer;
}

void bareClientSameExchanges(benchmark::State &state)
{
    GameServer &game = server();
    if (game.port == 0)
        return state.SkipWithError("the game server does not run here");
    for (auto _ : state) {
        QUdpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, game.port);
        bare(socket, game.password, "changelevel boot");
        for (int tries = 0; tries < 120; ++tries) {
            QThread::msleep(500);
            if (bare(socket, game.password, "status").contains("map"))
                break;
        }
        if (!bare(socket, game.password, "amxx plugins").contains("admin.amxx"))
            return state.SkipWithError("no plugins listed");
    }
}

} // namespace

BENCHMARK(zolvyrFromYesToVerdict)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(bareClientSameExchanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
