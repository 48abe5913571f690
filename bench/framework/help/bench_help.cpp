// Rendering help texts in the help window's text control, on the offscreen platform: paragraphs
// of many commands (style, colour and size changes between short chunks), paragraphs whose
// one-letter words are joined only by commands (no place to break a line), an unterminated
// command followed by a long rest, and tabs between two letters (each takes a whole tab stop).
// "Shown" also lays the text out in the shown window.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "help/help_window.h"

namespace {

// One paragraph of n commands, cycling through bold, colour, size and font changes.
std::string manyCommands(long n) {
    static const char* const kCommands[] = {
        "+b", "c=CC0000", "-b", "s=18", "+i", "f=Courier New", "-i", "s=14", "c=000000", "f=Arial"};
    std::string text;
    for (long i = 0; i < n; ++i) {
        text += "word ";
        text += "{{{";
        text += kCommands[i % 10];
        text += "}}}";
    }
    return text;
}

// n one-letter words, each after a command of its own, and not one blank.
std::string joinedByStyles(long n) {
    std::string text;
    for (long i = 0; i < n; ++i)
        text += i % 2 ? "{{{-b}}}y" : "{{{+b}}}x";
    return text;
}
std::string joinedByFonts(long n) {
    std::string text;
    for (long i = 0; i < n; ++i)
        text += i % 2 ? "{{{f=Courier New}}}y" : "{{{f=Arial}}}x";
    return text;
}
std::string joinedByColours(long n) {
    std::string text;
    char command[16];
    for (long i = 0; i < n; ++i) {
        std::snprintf(command, sizeof command, "{{{c=%06lX}}}", (i * 2654435761L) & 0xFFFFFF);
        text += command;
        text += i % 2 ? 'y' : 'x';
    }
    return text;
}

std::string unterminated(long restBytes, bool blanks) {
    std::string text = "Start{{{+b";
    for (long i = 0; static_cast<long>(text.size()) < restBytes; ++i)
        text += (blanks && i % 8 == 7) ? ' ' : 'a';
    return text;
}

// n tabs between two letters.
std::string tabs(long n) {
    std::string text(static_cast<std::size_t>(n) + 2, '\t');
    text.front() = 'a';
    text.back() = 'b';
    return text;
}

using Shape = std::string (*)(long);
std::string unterminatedWithBlanks(long n) {
    return unterminated(n, true);
}
std::string unterminatedWord(long n) {
    return unterminated(n, false);
}

void render(benchmark::State& state, Shape shape) {
    TfmHelp window;
    const std::string text = shape(state.range(0));
    for (auto _ : state) {
        window.RenderHelpText(text);
        benchmark::DoNotOptimize(window.reText->document()->characterCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// As the player sees it: rendered, shown, and the whole text laid out at the window's width.
void shown(benchmark::State& state, Shape shape) {
    TfmHelp window;
    window.show();
    const std::string text = shape(state.range(0));
    for (auto _ : state) {
        window.RenderHelpText(text);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.reText->document()->documentLayout()->documentSize());
    }
}

#define HELP_SHAPE(name, shape, ...)                                                               \
    void BM_Render##name(benchmark::State& s) {                                                    \
        render(s, shape);                                                                          \
    }                                                                                              \
    BENCHMARK(BM_Render##name)->__VA_ARGS__->Unit(benchmark::kMillisecond);                        \
    void BM_Render##name##Shown(benchmark::State& s) {                                             \
        shown(s, shape);                                                                           \
    }                                                                                              \
    BENCHMARK(BM_Render##name##Shown)->__VA_ARGS__->Unit(benchmark::kMillisecond)

HELP_SHAPE(Commands, manyCommands, Arg(1000)->Arg(20000)->Arg(100000));
HELP_SHAPE(WordsJoinedByStyles, joinedByStyles, Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000));
HELP_SHAPE(WordsJoinedByFonts, joinedByFonts, Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000));
HELP_SHAPE(WordsJoinedByColours, joinedByColours, Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000));
HELP_SHAPE(UnterminatedWithBlanks, unterminatedWithBlanks, Arg(1 << 20));
HELP_SHAPE(UnterminatedWord, unterminatedWord, Arg(1 << 14)->Arg(1 << 16)->Arg(1 << 20));
HELP_SHAPE(Tabs, tabs, Arg(4000000));

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qor::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
