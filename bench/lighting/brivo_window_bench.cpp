// The lighting window on the offscreen platform in a throw-away home: a repaint after a change
// with 30 lit lights, the statistics of 40 lights, and Brivo1's creation with stored work.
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

// One more light: placed, its sprite, listed, and lit with a repaint of its own.
TLight* addLight(TfrmBrivo& F, TLightPos P) {
    auto light = std::make_unique<TLight>();
    light->SetGridPos(P.X, P.Y);
    light->SetSprite(F.FSpriteList->Bitmap(SpritePlaced));
    TLight* raw = light.get();
    F.FLights.push_back(std::move(light));
    TLight::SetLit(raw, true);
    return raw;
}

// A window of Brivo1 with that many lights and nothing else: the per-user stores of earlier
// runs (each run's autosave holds its lights) are gone first.
std::unique_ptr<TfrmBrivo> windowWith(size_t Lights) {
    std::filesystem::remove_all(Home / "data");
    ShowStatementOnFirstShow = false;
    auto form = std::make_unique<TfrmBrivo>(Variant1);
    form->show();
    for (TLightPos p : spreadPoints(*form, Lights))
        addLight(*form, p);
    form->UpdateStats(true);
    QCoreApplication::processEvents();
    return form;
}

void BM_RepaintAfterAddingTheThirtyFirstLight(benchmark::State& State) {
    auto form = windowWith(30);
    const TLightPos extra = spreadPoints(*form, 31).back();
    for (auto _ : State) {
        addLight(*form, extra);
        form->UpdateStats(true);
        State.PauseTiming();
        std::unique_ptr<TLight> gone = std::move(form->FLights.back());
        form->FLights.pop_back(); // out of the list, then it repaints without itself
        gone.reset();
        State.ResumeTiming();
    }
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_RepaintAfterAddingTheThirtyFirstLight)->Unit(benchmark::kMillisecond);

void BM_UpdateStatsOfFortyLights(benchmark::State& State) {
    auto form = windowWith(40);
    for (auto _ : State)
        form->UpdateStats(true);
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_UpdateStatsOfFortyLights)->Unit(benchmark::kMillisecond);

void BM_CreateBrivo1WithStoredWork(benchmark::State& State) {
    // Fourteen lights in the autosave store and fourteen in the record store.
    std::vector<TLightPos> lights;
    {
        auto form = windowWith(0);
        lights = spreadPoints(*form, 28);
        form.reset();
        ShutdownTask();
    }
    const auto folder = Home / "data" / "QOR-2009-1";
    std::filesystem::create_directories(folder);
    {
        TIniNameValueTree sav((folder / "Brivo.sav").string());
        WriteLightSet(sav, {lights.begin(), lights.begin() + 14});
        TIniNameValueTree rec((folder / "Brivo.rec").string());
        WriteLightSet(rec, {lights.begin() + 14, lights.end()});
    }
    for (auto _ : State) {
        ShowStatementOnFirstShow = false;
        auto form = std::make_unique<TfrmBrivo>(Variant1);
        benchmark::DoNotOptimize(form->FCoverage);
        State.PauseTiming();
        if (form->FLights.size() != 14 || form->FRecord != -1)
            State.SkipWithError("not the stored work");
        form.reset();
        ShutdownTask();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_CreateBrivo1WithStoredWork)->Unit(benchmark::kMillisecond);

// Loading a store of Count lights spread over the plan (0: every open lattice point) onto an
// empty plan: the lights made and lit, the lit layer painted, the statistics.
void BM_LoadLights(benchmark::State& State) {
    auto form = windowWith(0);
    const size_t count = State.range(0) ? size_t(State.range(0)) : openPoints(*form).size();
    TIniNameValueTree store((Home / "lights.ini").string());
    WriteLightSet(store, spreadPoints(*form, count));
    TIniNameValueTree none((Home / "none.ini").string());
    WriteLightSet(none, {});
    for (auto _ : State) {
        form->LoadSolution(&store);
        State.PauseTiming();
        if (form->FLights.size() != count) State.SkipWithError("not every light loaded");
        form->LoadSolution(&none);
        State.ResumeTiming();
    }
    State.counters["lights"] = double(count);
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_LoadLights)->Arg(100)->Arg(500)->Arg(0)->Unit(benchmark::kMillisecond);

// The first start with a light on every open lattice point in the autosave (variant 1 or 2):
// the window up to its first showing.
void BM_CreateWithEveryOpenPoint(benchmark::State& State) {
    const TVariant& variant = State.range(0) == 2 ? Variant2 : Variant1;
    std::vector<TLightPos> open;
    {
        std::filesystem::remove_all(Home / "data");
        ShowStatementOnFirstShow = false;
        auto form = std::make_unique<TfrmBrivo>(variant);
        open = openPoints(*form);
        form.reset();
        ShutdownTask();
    }
    const auto folder = Home / "data" / ("QOR-2009-" + std::to_string(variant.Level));
    for (auto _ : State) {
        State.PauseTiming();
        std::filesystem::remove_all(Home / "data");
        std::filesystem::create_directories(folder);
        {
            TIniNameValueTree sav((folder / "Brivo.sav").string());
            WriteLightSet(sav, open);
            sav.Flush();
        }
        ShowStatementOnFirstShow = false;
        State.ResumeTiming();
        auto form = std::make_unique<TfrmBrivo>(variant);
        form->show();
        QCoreApplication::processEvents();
        State.PauseTiming();
        if (form->FLights.size() != open.size() || form->FRecord != int32_t(open.size()))
            State.SkipWithError("not the stored work");
        form.reset();
        ShutdownTask();
        State.ResumeTiming();
    }
    State.counters["lights"] = double(open.size());
}
BENCHMARK(BM_CreateWithEveryOpenPoint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qorbench::runTaskBenchmarks(argc, argv, "brivo-bench", Home);
}
