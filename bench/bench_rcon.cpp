// SPDX-License-Identifier: GPL-3.0-or-later
// From the admin's «Перезапустить карту» to the verdict on the real game server, ZOLVYR's way
// against a bare client's in the same run (RconExchanges.h). The main thread's processor time
// over ZOLVYR's step is reported as a counter. The Windows build, which has no Google Benchmark,
// measures the same in rcon_ratio.cpp.
#include "RconExchanges.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <ctime>

namespace
{

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void zolvyrFromYesToVerdict(benchmark::State &state)
{
    GameServer &game = BenchGameServer();
    if (game.port == 0)
        return state.SkipWithError("the game server does not run here");
    double busy = 0;
    for (auto _ : state) {
        const double before = threadSeconds();
        const bool verdict = ZolvyrFromYesToVerdict(game);
        busy += threadSeconds() - before;
        if (!verdict)
            return state.SkipWithError("no verdict");
    }
    state.counters["main_thread_ms"] = benchmark::Counter(busy * 1000 / double(state.iterations()));
}

void bareClientSameExchanges(benchmark::State &state)
{
    GameServer &game = BenchGameServer();
    if (game.port == 0)
        return state.SkipWithError("the game server does not run here");
    for (auto _ : state)
        if (!BareClientSameExchanges(game))
            return state.SkipWithError("no plugins listed");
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
