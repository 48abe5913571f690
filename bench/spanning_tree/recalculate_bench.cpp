// Recalculate for a full field of 19 points: solver, message pump (with the view's repaint),
// marker thread restart, tree drawing and the autosave write, on the offscreen platform in a
// throw-away home. BM_Pieces breaks it down: 0 autosave, 1 thread restart, 2 solver and pump,
// 3 composing the view, 4 holding input back, 5 drawing and repaint, 6 a whole-window
// enable/disable repaint (what the calculation avoids), 7 a view repaint.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "common/task_bench_main.h"
#include "shell/uiseam.h"
#include "spanning_tree/Climber_Thread.h"
#include "spanning_tree/main.h"
#include "task_start.h"

// A shown window with 19 points spread over the field.
static std::unique_ptr<TfrmKesta> fullField() {
    auto form = std::make_unique<TfrmKesta>();
    form->show();
    for (int i = 0; i < 19; ++i)
        form->FPoints->Add(std::make_unique<TPoint>(form->FPointsLayer, 13 + 13 * ((i * 7) % 33),
                                                    13 + 13 * ((i * 12) % 33), picPoint,
                                                    *form->imlPoints));
    form->LayerPaint(nullptr, *form->FPointsLayer->Bitmap());
    return form;
}

static void BM_RecalculateField19(benchmark::State& state) {
    auto form = fullField();
    for (auto _ : state) {
        form->Recalculate(true, false);
        benchmark::DoNotOptimize(form->FCurLength);
    }
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_RecalculateField19)->Unit(benchmark::kMillisecond);

static void BM_DrawTree19(benchmark::State& state) {
    auto form = fullField();
    form->Recalculate(true, false);
    for (auto _ : state)
        form->DrawTree();
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_DrawTree19)->Unit(benchmark::kMillisecond);

static void BM_Pieces(benchmark::State& state) {
    auto form = fullField();
    form->Recalculate(true, false);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            form->SaveAutosave();
            break;
        case 1:
            form->FClimber.reset();
            form->FClimber = std::make_unique<TClimber>(false, 2);
            break;
        case 2:
            BlackBox::SolvePoints(&form->FCurPoints[1], 19, 2);
            break;
        case 3:
            form->ImgView->Render();
            break;
        case 4:
            form->setEnabled(false);
            form->setEnabled(true);
            break;
        case 5:
            form->DrawTree();
            QCoreApplication::processEvents();
            break;
        case 6:
            form->setEnabled(false);
            QCoreApplication::processEvents();
            form->setEnabled(true);
            QCoreApplication::processEvents();
            break;
        case 7:
            form->ImgView->update();
            QCoreApplication::processEvents();
            break;
        }
    }
    form.reset();
    ShutdownTask();
}
BENCHMARK(BM_Pieces)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(7)->Unit(
    benchmark::kMicrosecond);

int main(int argc, char** argv) {
    std::filesystem::path home;
    return qorbench::runTaskBenchmarks(argc, argv, "kesta-bench", home);
}
