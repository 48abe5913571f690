// Kesta1's window created and first shown, with the shipped texts and with every caption, label,
// menu and message text of its localisation 1 MiB long (words, or one word without a break).
#include <QApplication>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/long_texts.h"
#include "spanning_tree/main.h"
#include "task_start.h"

namespace fs = std::filesystem;

namespace {

std::string readSource(const std::string& Name) {
    std::ifstream in(fs::path(QOR_SOURCE_DIR) / "loc" / Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

// 0: the shipped texts; 1: 1 MiB captions of words; 2: 1 MiB captions of one letter.
void BM_CreateAndShowWindow(benchmark::State& State) {
    writeFile("QOR-2009-1.loc", readSource("QOR-2009-1.loc"));
    // "Пересчитывать " and "Ж" in the code page.
    const char* const words[] = {"", "\xcf\xe5\xf0\xe5\xf1\xf7\xe8\xf2\xfb\xe2\xe0\xf2\xfc ",
                                 "\xc6"};
    const long variant = State.range(0);
    writeFile("kesta-1.loc",
              variant == 0 ? readSource("kesta-1.loc")
                           : qortest::withLongValues(readSource("kesta-1.loc"), words[variant]));
    for (auto _ : State) {
        State.PauseTiming();
        fs::remove_all(fs::current_path() / "data"); // a first run: the statement comes up
        State.ResumeTiming();
        auto form = std::make_unique<TfrmKesta>();
        form->show();
        QCoreApplication::processEvents();
        State.PauseTiming();
        form.reset();
        ShutdownTask();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAndShowWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
