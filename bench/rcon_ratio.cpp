// SPDX-License-Identifier: GPL-3.0-or-later
// bench_rcon for the Windows build, run under Wine, which has no Google Benchmark: the same two
// ways from «Перезапустить карту» to the verdict (RconExchanges.h), five rounds each in one run,
// their mean times and the ratio printed. The game server is started on the Linux side through
// the test servers' launcher (ZOLVYR_TEST_LAUNCHER), as for the Windows tests.
#include "RconExchanges.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    GameServer &game = BenchGameServer();
    if (game.port == 0) {
        std::puts("the game server does not run here: nothing measured");
        return 0;
    }
    const int rounds = 5;
    const auto mean = [&](bool (*way)(GameServer &)) {
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < rounds; ++round)
            if (!way(game))
                return -1.0;
        return double(clock.elapsed()) / rounds;
    };
    const double zolvyr = mean(ZolvyrFromYesToVerdict);
    const double bare = mean(BareClientSameExchanges);
    if (zolvyr < 0 || bare < 0) {
        std::puts("the game server gave no verdict");
        return 1;
    }
    std::printf("zolvyrFromYesToVerdict %.0f ms\nbareClientSameExchanges %.0f ms\nratio %.3f\n",
                zolvyr, bare, zolvyr / bare);
    return 0;
}
