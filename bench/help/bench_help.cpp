// Rendering help texts in the help window's text control, on the offscreen platform: paragraphs
// of many commands (style, colour and size changes between short chunks) and an unterminated
// command followed by a long rest. "Shown" also lays the text out in the shown window.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

#include "application.h"
#include "help_window.h"

namespace {

// One paragraph of n commands, cycling through bold, colour, size and font changes.
std::string manyCommands(int n) {
    static const char* const kCommands[] = {
        "+b", "c=CC0000", "-b", "s=18", "+i", "f=Courier New", "-i", "s=14", "c=000000", "f=Arial"};
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "word ";
        text += "{{{";
        text += kCommands[i % 10];
        text += "}}}";
    }
    return text;
}

std::string unterminated(std::size_t restBytes) {
    std::string text = "Start{{{+b";
    for (std::size_t i = 0; text.size() < restBytes; ++i)
        text += (i % 8 == 7) ? ' ' : 'a';
    return text;
}

void BM_RenderCommands(benchmark::State& state) {
    TfmHelp window;
    const std::string text = manyCommands(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        window.RenderHelpText(text);
        benchmark::DoNotOptimize(window.reText->document()->characterCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderCommands)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RenderCommandsShown(benchmark::State& state) {
    TfmHelp window;
    window.show();
    const std::string text = manyCommands(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        window.RenderHelpText(text);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.reText->document()->documentLayout()->documentSize());
    }
}
BENCHMARK(BM_RenderCommandsShown)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RenderUnterminatedMiB(benchmark::State& state) {
    TfmHelp window;
    window.show();
    const std::string text = unterminated(1u << 20);
    for (auto _ : state) {
        window.RenderHelpText(text);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.reText->document()->characterCount());
    }
}
BENCHMARK(BM_RenderUnterminatedMiB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qor::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
