// Stores of 10,000 entries: read the file, look up every key, flush with a change and without
// one. A name repeated up to a million times in one section: looked up and written. A light set
// of 1,000,000 entries (20 MB): read it as a program reads its record or autosave.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "stores/ini_name_value_tree.h"

namespace {

std::string tempStore(int entries) {
    std::string dir = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    std::string file = dir + "/store.ini";
    TIniNameValueTree s(file);
    for (int i = 0; i < entries; ++i)
        s.WriteInteger("section" + std::to_string(i % 100) + "/name", i, i);
    return file;
}

void BM_Read(benchmark::State& st) {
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
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("section" + std::to_string(i % 100) + "/name");
    for (auto _ : st) {
        int64_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum += s.ReadInteger(keys[static_cast<size_t>(i)], 0, i);
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * n);
}

// One section holding the name "name" as many times as asked (the other names of a store do not
// matter here): the lookup and the write of that name, which reach its last line.
std::string tempRepeatedName(int repeats) {
    std::string dir = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    const std::string file = dir + "/store.ini";
    std::string text = "[/]\r\n";
    for (int i = 0; i < repeats; ++i)
        text += "name=" + std::to_string(i) + "\r\n";
    std::ofstream(file, std::ios::binary) << text << "\r\n";
    return file;
}

void BM_LookupRepeatedName(benchmark::State& st) {
    const std::string file = tempRepeatedName(static_cast<int>(st.range(0)));
    TIniNameValueTree s(file, TIniNameValueTree::Access::ReadOnly);
    for (auto _ : st)
        benchmark::DoNotOptimize(s.ReadInteger("name", 0, 0));
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

void BM_WriteRepeatedName(benchmark::State& st) {
    const std::string file = tempRepeatedName(static_cast<int>(st.range(0)));
    TIniNameValueTree s(file, TIniNameValueTree::Access::ReadOnly); // never written to disk
    int32_t value = 0;
    for (auto _ : st)
        s.WriteInteger("name", ++value, 0);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

// One value changed before each flush, so that each one writes the file.
void BM_Flush(benchmark::State& st) {
    const std::string file = tempStore(static_cast<int>(st.range(0)));
    TIniNameValueTree s(file);
    int32_t value = 0;
    for (auto _ : st) {
        s.WriteInteger("changed", ++value, 0);
        benchmark::DoNotOptimize(s.Flush());
    }
}

// Nothing changed: the flush only tells so and writes nothing.
void BM_FlushUnchanged(benchmark::State& st) {
    const std::string file = tempStore(static_cast<int>(st.range(0)));
    TIniNameValueTree s(file);
    for (auto _ : st)
        benchmark::DoNotOptimize(s.Flush());
}

// "vertices" = n and n lights x, y, x#1, y#1, ... in the root section, as a lighting program
// stores them, written in the store's normal form. Made in a child, so that the memory it takes
// is not counted as the reading's.
std::string tempLightSet(int n) {
    std::string dir = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    const std::string file = dir + "/Brivo.sav";
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        std::string text =
            "[/etc/]\r\nlevel=1\r\n\r\n[/]\r\nvertices=" + std::to_string(n) + "\r\n";
        for (int i = 0; i < n; ++i) {
            std::string index;
            if (i != 0) index = '#' + std::to_string(i);
            for (const auto& [key, value] : {std::pair{'x', i % 61}, std::pair{'y', i % 41}}) {
                text += key;
                text += index;
                text += '=';
                text += std::to_string(value);
                text += "\r\n";
            }
        }
        text += "\r\n";
        std::ofstream(file, std::ios::binary) << text;
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return file;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The file read into a store, the lights of a field of 61 by 41 lattice points looked up (the
// count says more, so a reader stops at the field's size) and the store freed. peak_MiB is the
// process's largest size so far: run this one alone for the reading's own.
void readLightSet(benchmark::State& st, TIniNameValueTree::Access access) {
    const int n = static_cast<int>(st.range(0));
    const std::string file = tempLightSet(n);
    for (auto _ : st) {
        TIniNameValueTree s(file, access);
        int64_t sum = s.ReadInteger("vertices", -1, 0);
        for (int i = 0; i < 61 * 41 && i < n; ++i)
            sum += s.ReadInteger("y", 0, i) + s.ReadInteger("x", 0, i);
        benchmark::DoNotOptimize(sum);
    }
    st.counters["peak_MiB"] = peakMiB();
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

void BM_ReadLightSetOfAMillion(benchmark::State& st) {
    readLightSet(st, TIniNameValueTree::Access::ReadOnly);
}

// The same read by a store for writing, as a program opens its record and autosave, and freed
// unchanged, as at the program's end when it did not touch them.
void BM_ReadLightSetOfAMillionForWriting(benchmark::State& st) {
    readLightSet(st, TIniNameValueTree::Access::ReadWrite);
}

} // namespace

BENCHMARK(BM_ReadLightSetOfAMillion)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLightSetOfAMillionForWriting)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupEveryKey)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupRepeatedName)->Arg(1)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_WriteRepeatedName)->Arg(1)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Flush)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlushUnchanged)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
