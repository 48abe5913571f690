// The lighting window on the offscreen platform in a throw-away home: a repaint after a change
// with 30 lit lights, the statistics of 40 lights, Brivo1's creation with stored work, and the
// first start with the shipped texts and with texts of megabytes.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/application.h"
#include "brivo_bench_points.h"
#include "common/long_texts.h"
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

std::string sourceTexts(const std::string& Name) {
    std::ifstream in(std::filesystem::path(QOR_SOURCE_DIR) / "loc" / Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A first start of Brivo1 or Brivo2 (range 0) up to its shown window, with the shipped texts
// (range 1 = 0) or with every text of both text files but the help texts themselves 1 MiB of
// words (1). The statement comes up first: it is shown and painted, then answered at once.
// The counters split the time: up to the statement's painting, and from its closing to the
// window's painting.
void BM_FirstStartWithTexts(benchmark::State& State) {
    const TVariant& variant = State.range(0) == 2 ? Variant2 : Variant1;
    const std::string level = std::to_string(variant.Level);
    const std::string files[] = {"QOR-2009-" + level + ".loc", "Brivo-" + level + ".loc"};
    for (const std::string& name : files) {
        const std::string shipped = sourceTexts(name);
        // "Пересчитывать " in the code page.
        std::ofstream(Home / name, std::ios::binary | std::ios::trunc)
            << (State.range(1)
                    ? qortest::withLongValues(
                          shipped, "\xcf\xe5\xf0\xe5\xf1\xf7\xe8\xf2\xfb\xe2\xe0\xf2\xfc ")
                    : shipped);
    }
    QElapsedTimer clock;
    double toStatement = 0, afterStatement = 0;
    qint64 closed = 0;
    int statements = 0;
    uiseam::setModalHandler([&](QDialog& Help) {
        Help.show();
        QCoreApplication::processEvents();
        toStatement += double(clock.nsecsElapsed()) * 1e-9;
        ++statements;
        Help.hide();
        closed = clock.nsecsElapsed();
        return 0;
    });
    for (auto _ : State) {
        State.PauseTiming();
        std::filesystem::remove_all(Home / "data"); // a first run: the statement comes up
        ShowStatementOnFirstShow = true;
        State.ResumeTiming();
        clock.start();
        auto form = std::make_unique<TfrmBrivo>(variant);
        form->show();
        QCoreApplication::processEvents();
        afterStatement += double(clock.nsecsElapsed() - closed) * 1e-9;
        State.PauseTiming();
        form.reset();
        ShutdownTask();
        State.ResumeTiming();
    }
    if (statements != int(State.iterations())) State.SkipWithError("the statement did not come up");
    State.counters["to_statement_s"] =
        benchmark::Counter(toStatement, benchmark::Counter::kAvgIterations);
    State.counters["after_statement_s"] =
        benchmark::Counter(afterStatement, benchmark::Counter::kAvgIterations);
    uiseam::setModalHandler([](QDialog&) { return 0; });
    for (const std::string& name : files)
        std::filesystem::remove(Home / name); // the other benchmarks run without texts
}
BENCHMARK(BM_FirstStartWithTexts)
    ->ArgNames({"variant", "long"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qorbench::runTaskBenchmarks(argc, argv, "brivo-bench", Home);
}
