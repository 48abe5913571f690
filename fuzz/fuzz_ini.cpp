// Arbitrary bytes as a store file: read, flush, read again. The written form must be a fixed
// point: the second read gives the same document, and flushing it gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "stores/ini_name_value_tree.h"

namespace {

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzzsupport::scratchFile("store.ini");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string written;
    IniDocument first;
    {
        TIniNameValueTree store(file);
        first = *store.IniFile;
        // Lookups of whatever the file holds must be safe.
        for (std::size_t s = 0; s < first.sectionCount(); ++s)
            for (std::size_t l = 0; l < first.lineCount(s); ++l)
                (void)store.IniFile->find(first.sectionName(s), first.line(s, l).name);
        (void)store.ReadInteger("/etc/level", 0, 0);
        (void)store.ReadFloat("/points/length", 0, 0);
        if (!store.Flush()) std::abort();
        written = slurp(file);
    }
    TIniNameValueTree again(file, TIniNameValueTree::Access::ReadOnly);
    if (!(*again.IniFile == first)) std::abort();
    if (again.IniFile->serialize() != written) std::abort();
    return 0;
}
