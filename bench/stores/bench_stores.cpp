// Stores of 10,000 entries: read the file, look up every key, flush.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ini_name_value_tree.h"

namespace {

// mkdtemp replaces the XXXXXX in the buffer in place, giving a fresh directory; the benchmark
// aborts if it cannot be made.
std::string tempStore(int entries) {
    std::string dir = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    std::string file = dir + "/store.ini";
    TIniNameValueTree s(file);
    // Keys cycle through 100 sections by i % 100; for example, i = 250 writes under
    // "section50/name".
    for (int i = 0; i < entries; ++i)
        s.WriteInteger("section" + std::to_string(i % 100) + "/name", i, i);
    return file;
}

void BM_Read(benchmark::State& st) {
    // The store is written once; each iteration opens the file read-only again.
    const std::string file = tempStore(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        TIniNameValueTree s(file, TIniNameValueTree::Access::ReadOnly);
        benchmark::DoNotOptimize(s.IniFile.get());
    }
}

void BM_LookupEveryKey(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    const std::string file = tempStore(n);
    TIniNameValueTree s(file, TIniNameValueTree::Access::ReadOnly);
    // Keys are built before timing so that string building is not measured.
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("section" + std::to_string(i % 100) + "/name");
    for (auto _ : st) {
        // The summed values go to DoNotOptimize so the lookups are not dropped.
        int64_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum += s.ReadInteger(keys[static_cast<size_t>(i)], 0, i);
        benchmark::DoNotOptimize(sum);
    }
    // Reports n lookups per iteration as items processed.
    st.SetItemsProcessed(st.iterations() * n);
}

void BM_Flush(benchmark::State& st) {
    const std::string file = tempStore(static_cast<int>(st.range(0)));
    // Opened writable once; each iteration times only the flush.
    TIniNameValueTree s(file);
    for (auto _ : st)
        benchmark::DoNotOptimize(s.Flush());
}

} // namespace

BENCHMARK(BM_Read)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupEveryKey)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flush)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
