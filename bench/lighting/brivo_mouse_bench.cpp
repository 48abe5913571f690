// Mouse editing in a window with 30 lit lights on the offscreen platform: a move onto a new
// lattice point (hover and region band), a drop (region, lit layer, statistics) and the hint.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "app/application.h"
#include "brivo_bench_points.h"
#include "common/task_bench_main.h"
#include "help/help_window.h"
#include "lighting/BrivoForm.h"
#include "lighting/brivo_lightset.h"
#include "lighting/brivo_plan.h"
#include "shell/uiseam.h"
#include "task_start.h"

namespace {

std::filesystem::path Home;

int px(int32_t G) {
    return TfrmBrivo::GridToPixel(G);
}

// A window whose 30 lights were placed by mouse clicks, as a player places them.
std::unique_ptr<TfrmBrivo> windowWithThirtyLights(std::vector<TLightPos>& Points) {
    ShowStatementOnFirstShow = false;
    std::filesystem::remove_all(Home / "data");
    auto form = std::make_unique<TfrmBrivo>(Variant1);
    form->show();
    Points = spreadPoints(*form, 32);
    for (size_t i = 0; i < 30; ++i) {
        const int x = px(Points[i].X), y = px(Points[i].Y);
        form->imgFieldMouseMove(nullptr, {}, x, y, nullptr);
        form->imgFieldMouseDown(nullptr, mbLeft, {}, x, y, nullptr);
        form->imgFieldMouseUp(nullptr, mbLeft, {}, x, y, nullptr);
    }
    QCoreApplication::processEvents();
    if (form->FLights.size() != 30) return nullptr;
    return form;
}

void BM_MoveOntoAnotherLight(benchmark::State& State) {
    std::vector<TLightPos> p;
    auto form = windowWithThirtyLights(p);
    if (!form) return State.SkipWithError("lights not placed");
    size_t i = 0;
    for (auto _ : State) {
        // From light to light: the old one's sprite back, the new one highlighted, its band.
        const TLightPos to = p[i++ % 2];
        form->imgFieldMouseMove(nullptr, {}, px(to.X), px(to.Y), nullptr);
    }
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_MoveOntoAnotherLight)->Unit(benchmark::kMillisecond);

void BM_DropOntoAFreePoint(benchmark::State& State) {
    std::vector<TLightPos> p;
    auto form = windowWithThirtyLights(p);
    if (!form) return State.SkipWithError("lights not placed");
    // One light goes to and fro between two free points; only the release is timed.
    TLightPos from = p[0];
    size_t i = 0;
    for (auto _ : State) {
        State.PauseTiming();
        const TLightPos to = p[30 + i++ % 2];
        form->imgFieldMouseMove(nullptr, {}, px(from.X), px(from.Y), nullptr);
        form->imgFieldMouseDown(nullptr, mbLeft, {}, px(from.X), px(from.Y), nullptr);
        form->imgFieldMouseMove(nullptr, {}, px(to.X), px(to.Y), nullptr);
        State.ResumeTiming();
        form->imgFieldMouseUp(nullptr, mbLeft, {}, px(to.X), px(to.Y), nullptr);
        from = to;
    }
    if (form->FLights.size() != 30) State.SkipWithError("a drop went wrong");
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_DropOntoAFreePoint)->Unit(benchmark::kMillisecond);

void BM_HintShown(benchmark::State& State) {
    std::vector<TLightPos> p;
    auto form = windowWithThirtyLights(p);
    if (!form) return State.SkipWithError("lights not placed");
    form->imgFieldMouseLeave(nullptr);
    for (auto _ : State) {
        form->btHintMouseDown(nullptr, mbLeft, {}, 0, 0);
        State.PauseTiming();
        form->btHintMouseUp(nullptr, mbLeft, {}, 0, 0);
        State.ResumeTiming();
    }
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_HintShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qorbench::runTaskBenchmarks(argc, argv, "brivo-mouse-bench", Home);
}
