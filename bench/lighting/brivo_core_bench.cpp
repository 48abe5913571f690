// The lighting window's hot paths without the window: the lit area of many lights, the
// statistics update, the lit layer's repaint after one more light, a drop, and the hint's area.
#include <chrono>
#include <stdexcept>

#include <QImage>
#include <benchmark/benchmark.h>

#include "lighting/brivo_coverage.h"
#include "lighting/brivo_lightset.h"
#include "lighting/brivo_plan.h"
#include "lighting/lit_canvas.h"
#include "stores/ini_name_value_tree.h"

namespace {

const TPlan& plan1() {
    static const std::unique_ptr<TPlan> Plan = [] {
        const QImage Map(":/lighting/map-variant1.png");
        if (Map.isNull()) throw std::runtime_error("map picture missing");
        return std::make_unique<TPlan>(ImageCellMap(Map, FloorColor));
    }();
    return *Plan;
}

std::vector<TLightPos> openPoints(const TPlan& P) {
    std::vector<TLightPos> Out;
    for (int32_t X = 0; X <= P.Width(); ++X)
        for (int32_t Y = 0; Y <= P.Height(); ++Y)
            if (P.IsOpen(X, Y)) Out.push_back({X, Y});
    return Out;
}

// N lights spread over the open points, as a player's set might be, with their regions.
struct TLights {
    std::vector<TLightPos> Points;
    TPolygonList Regions;
    std::vector<const TPolygon*> Refs;
};

TLights spread(size_t N, size_t Offset = 0) {
    const std::vector<TLightPos> Open = openPoints(plan1());
    TLights L;
    for (size_t I = 0; I < N; ++I) {
        L.Points.push_back(Open[(I * Open.size() / N + Offset) % Open.size()]);
        L.Regions.push_back(plan1().LitRegion(L.Points.back().X, L.Points.back().Y));
        L.Refs.push_back(L.Regions.back().get());
    }
    return L;
}

// The lit picture's size and an alpha of 210: every blend takes the general path.
struct TCanvasSetup {
    TBitmap32 Pattern{620, 420};
    TBitmap32 Layer{620, 420};
    TAffineTransformation Grid;
    TCanvasSetup() {
        for (int Y = 0; Y < 420; ++Y)
            for (int X = 0; X < 620; ++X)
                Pattern.SetPixel(X, Y, 0xD2000000u | ((uint32_t(X) * 2654435761u) & 0xFFFFFFu));
        Grid.Scale(10, 10);
        Grid.Translate(10, 10);
    }
};

double since(std::chrono::steady_clock::time_point T0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

void BM_LitArea(benchmark::State& State) {
    const TLights L = spread(static_cast<size_t>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(LitArea(L.Refs));
}
BENCHMARK(BM_LitArea)->Arg(40)->Unit(benchmark::kMillisecond);

// The statistics update without its labels: coverage, full test, text, autosave in memory.
void BM_Statistics(benchmark::State& State) {
    const TLights L = spread(static_cast<size_t>(State.range(0)));
    TIniNameValueTree Store("");
    for (auto _ : State) {
        const long double Coverage = CoveragePercent(LitArea(L.Refs), plan1().FloorArea());
        benchmark::DoNotOptimize(IsFullCoverage(Coverage));
        benchmark::DoNotOptimize(CoverageText(Coverage, ","));
        WriteLightSet(Store, L.Points);
    }
}
BENCHMARK(BM_Statistics)->Arg(40)->Unit(benchmark::kMillisecond);

// One more light painted onto a lit layer of 30 (and, untimed, taken off again).
void BM_LitCanvasAddOne(benchmark::State& State) {
    const TLights L = spread(30);
    const TLights More = spread(16, 7);
    TCanvasSetup S;
    TLitCanvas Canvas(S.Layer, S.Pattern, S.Grid);
    for (const auto& R : L.Regions)
        Canvas.Add(R.get(), *R->GetPolygon32());
    size_t I = 0;
    for (auto _ : State) {
        const TPolygon& R = *More.Regions[I++ % More.Regions.size()];
        const auto T0 = std::chrono::steady_clock::now();
        Canvas.Add(&R, *R.GetPolygon32());
        State.SetIterationTime(since(T0));
        Canvas.Remove(&R);
    }
}
BENCHMARK(BM_LitCanvasAddOne)->UseManualTime()->Unit(benchmark::kMillisecond);

// One of 31 lights taken off the lit layer (and, untimed, put back).
void BM_LitCanvasRemoveOne(benchmark::State& State) {
    const TLights L = spread(31);
    TCanvasSetup S;
    TLitCanvas Canvas(S.Layer, S.Pattern, S.Grid);
    for (const auto& R : L.Regions)
        Canvas.Add(R.get(), *R->GetPolygon32());
    size_t I = 0;
    for (auto _ : State) {
        const TPolygon& R = *L.Regions[I++ % L.Regions.size()];
        const auto T0 = std::chrono::steady_clock::now();
        Canvas.Remove(&R);
        State.SetIterationTime(since(T0));
        Canvas.Add(&R, *R.GetPolygon32());
    }
}
BENCHMARK(BM_LitCanvasRemoveOne)->UseManualTime()->Unit(benchmark::kMillisecond);

// The repaint as clearing and filling all 31 regions one after another does it.
void BM_LitLayerRefill(benchmark::State& State) {
    const TLights L = spread(31);
    TCanvasSetup S;
    TBitmapPolygonFiller Filler;
    Filler.Pattern = &S.Pattern;
    for (auto _ : State) {
        S.Layer.Clear(0);
        for (const auto& R : L.Regions)
            R->GetPolygon32()->DrawFill(S.Layer, Filler, &S.Grid);
    }
}
BENCHMARK(BM_LitLayerRefill)->Unit(benchmark::kMillisecond);

// A drop beside 30 lit lights: the new light's region, its paint, and the statistics of 31.
void BM_DropOne(benchmark::State& State) {
    TLights L = spread(30);
    const std::vector<TLightPos> Targets = spread(16, 7).Points;
    TCanvasSetup S;
    TLitCanvas Canvas(S.Layer, S.Pattern, S.Grid);
    for (const auto& R : L.Regions)
        Canvas.Add(R.get(), *R->GetPolygon32());
    TIniNameValueTree Store("");
    size_t I = 0;
    for (auto _ : State) {
        const TLightPos P = Targets[I++ % Targets.size()];
        const auto T0 = std::chrono::steady_clock::now();
        auto Region = plan1().LitRegion(P.X, P.Y);
        Canvas.Add(Region.get(), *Region->GetPolygon32());
        L.Refs.push_back(Region.get());
        L.Points.push_back(P);
        const long double Coverage = CoveragePercent(LitArea(L.Refs), plan1().FloorArea());
        benchmark::DoNotOptimize(CoverageText(Coverage, ","));
        WriteLightSet(Store, L.Points);
        State.SetIterationTime(since(T0));
        Canvas.Remove(Region.get());
        L.Refs.pop_back();
        L.Points.pop_back();
    }
}
BENCHMARK(BM_DropOne)->UseManualTime()->Unit(benchmark::kMillisecond);

// The hint's dark floor with 30 regions.
void BM_DarkFloor(benchmark::State& State) {
    const TLights L = spread(30);
    for (auto _ : State)
        benchmark::DoNotOptimize(DarkFloor(plan1(), L.Refs)->Area());
}
BENCHMARK(BM_DarkFloor)->Unit(benchmark::kMillisecond);

} // namespace
