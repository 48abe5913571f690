// The solver on a full field of 19 points (the message pump left out: it is the event loop's).
#include "spanning_tree/BlackBox.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

static void BM_SolvePoints19(benchmark::State& state) {
    BlackBox::MessagePump = nullptr;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> node(1, 33);
    std::vector<BlackBox::TPointPair> pts;
    for (int i = 0; i < 19; ++i)
        pts.push_back({13 * node(rng), 13 * node(rng)});
    for (auto _ : state) {
        BlackBox::SolvePoints(pts.data(), 19, 2);
        benchmark::DoNotOptimize(BlackBox::ResultLength);
    }
}
BENCHMARK(BM_SolvePoints19)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
