// Lit regions on the shipped maps: every open lattice point, and the union of 40 regions.
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <QImage>
#include <benchmark/benchmark.h>

#include "lighting/Polygons.h"

namespace {

// One prepared map: W and H are its size in cells, Rects holds the wall rectangles from
// DecomposeWalls, and Open holds the lattice points (X from 0 to W, Y from 0 to H) where a light
// is placed.
struct TPlan {
    int W = 0, H = 0;
    TPolygonList Rects;
    std::vector<std::pair<int, int>> Open; // lattice points not surrounded by wall
};

// Builds each variant's plan on first use and returns the cached one afterwards. Variant must be 1
// or 2, since it indexes a two-element array at Variant - 1. An empty Rects marks a plan not yet
// built.
const TPlan& plan(int Variant) {
    static TPlan Plans[2];
    TPlan& P = Plans[Variant - 1];
    if (!P.Rects.empty()) return P;
    const ImageCellMap Map(QImage(QString(":/lighting/map-variant%1.png").arg(Variant)),
                           FloorColor);
    // A picture that fails to load gives a map of width 0.
    if (Map.Width() == 0) throw std::runtime_error("map picture missing");
    P.W = Map.Width();
    P.H = Map.Height();
    int32_t Walls = 0;
    P.Rects = DecomposeWalls(Map, Walls);
    // Cells outside the map count as wall, so border lattice points are judged only by the cells
    // inside.
    auto wall = [&](int X, int Y) {
        return X < 0 || Y < 0 || X >= P.W || Y >= P.H || Map.PixelS(X, Y) == WallColor;
    };
    // Lattice point (X, Y) is the shared corner of cells (X-1, Y-1), (X-1, Y), (X, Y-1) and (X,
    // Y), and it is kept unless all four are wall. On an all-floor 2x2 map, all 9 points from (0,
    // 0) to (2, 2) are kept.
    for (int X = 0; X <= P.W; ++X)
        for (int Y = 0; Y <= P.H; ++Y)
            if (!(wall(X - 1, Y - 1) && wall(X - 1, Y) && wall(X, Y - 1) && wall(X, Y)))
                P.Open.emplace_back(X, Y);
    return P;
}

// One plain difference per wall rectangle, in list order, with no skipping: the reference.
std::unique_ptr<TPolygon> plainLitRegion(int LX, int LY, const TPolygonList& Obstacles) {
    // Starts from the whole field rectangle, so SetFieldSize must already have been called with
    // the map's size.
    auto R = std::make_unique<TPolygon>();
    R->AddPoint(0, 0);
    R->AddPoint(0, FieldHeight());
    R->AddPoint(FieldWidth(), FieldHeight());
    R->AddPoint(FieldWidth(), 0);
    for (const auto& O : Obstacles)
        R->Clip(OpDifference, BuildShadow(LX, LY, *O).get());
    return R;
}

// Times each open point separately. Ms is overwritten on every iteration, so the counters describe
// the last pass only.
template <class F> void allOpenPoints(benchmark::State& State, int Variant, F Compute) {
    const TPlan& P = plan(Variant);
    SetFieldSize(P.W, P.H);
    std::vector<double> Ms(P.Open.size());
    for (auto _ : State) {
        for (size_t I = 0; I < P.Open.size(); ++I) {
            const auto T0 = std::chrono::steady_clock::now();
            auto R = Compute(P.Open[I].first, P.Open[I].second, P.Rects);
            benchmark::DoNotOptimize(R.get());
            Ms[I] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0)
                        .count();
        }
    }
    // Percentiles come from the sorted times by index. With 1000 points, the median is element 500
    // and p90 is element 900.
    std::sort(Ms.begin(), Ms.end());
    State.counters["regions"] = static_cast<double>(Ms.size());
    State.counters["median_ms"] = Ms[Ms.size() / 2];
    State.counters["p90_ms"] = Ms[Ms.size() * 9 / 10];
    State.counters["max_ms"] = Ms.back();
}

void BM_LitRegion(benchmark::State& State) {
    allOpenPoints(State, static_cast<int>(State.range(0)),
                  [](int X, int Y, const TPolygonList& O) { return ComputeLitRegion(X, Y, O); });
}
// Both maps are run three times each, while the plain reference runs once on map 1 only.
BENCHMARK(BM_LitRegion)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LitRegionPlain(benchmark::State& State) {
    allOpenPoints(State, static_cast<int>(State.range(0)), plainLitRegion);
}
BENCHMARK(BM_LitRegionPlain)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Coverage: the union of the regions of 40 lights spread over the open points.
void BM_UnionOf40Regions(benchmark::State& State) {
    // The 40 regions are computed before timing, so only the unions are measured.
    const TPlan& P = plan(1);
    SetFieldSize(P.W, P.H);
    TPolygonList Regions;
    for (size_t I = 0; I < 40; ++I) {
        // Picks evenly spaced open points at index I * size / 40. With 4000 points, these are 0,
        // 100, …, 3900.
        const auto& [X, Y] = P.Open[I * P.Open.size() / 40];
        Regions.push_back(ComputeLitRegion(X, Y, P.Rects));
    }
    for (auto _ : State) {
        // U starts empty on every iteration, so each pass unions the same 40 regions.
        TPolygon U;
        for (const auto& R : Regions)
            U.Clip(OpUnion, R.get());
        benchmark::DoNotOptimize(U.Area());
    }
}
BENCHMARK(BM_UnionOf40Regions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
