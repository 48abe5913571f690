// What the fuzz targets share: one scratch file per run and a store that counts its lookups.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "stores/ini_name_value_tree.h"

namespace fuzzsupport {

// A file in a private temporary folder made once per process.
inline std::string scratchFile(const std::string& name) {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "qor-fuzz-XXXXXX").string();
        if (!mkdtemp(d.data())) std::abort();
        return d;
    }();
    return dir + "/" + name;
}

// Counts the lookups, so that a count read from the file cannot make the reading long.
class CountingStore : public TIniNameValueTree {
public:
    explicit CountingStore(const std::string& file)
        : TIniNameValueTree(file, TIniNameValueTree::Access::ReadOnly) {}
    int32_t ReadInteger(const std::string& key, int32_t def, int32_t index) const override {
        ++reads;
        return TIniNameValueTree::ReadInteger(key, def, index);
    }
    long double ReadFloat(const std::string& key, long double def, int32_t index) const override {
        ++reads;
        return TIniNameValueTree::ReadFloat(key, def, index);
    }
    mutable int64_t reads = 0;
};

} // namespace fuzzsupport
