// Arbitrary bytes as a store file, read as Kesta1 reads a point set: a loaded solution file (at
// most 19 points) and a solution handed in for checking (at most 50). The reading must stay
// bounded and give exactly the stored positions; snapped to the field as the window does, the
// points lie on its nodes and the solver's tree over them is sound.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "spanning_tree/BlackBox.h"
#include "spanning_tree/kesta_files.h"
#include "spanning_tree/kesta_grid.h"
#include "stores/ini_name_value_tree.h"
#include "stores/value_text.h"

namespace {

constexpr int32_t kLastNode = GridStep * (FieldSize / GridStep); // 429

// A position as the file holds it, looked up in the document by hand.
int32_t stored(const IniDocument& doc, const char* name, int32_t index) {
    const auto text = doc.find("/points/", std::string(name) + "#" + std::to_string(index));
    return text ? valuetext::parseInteger(*text).value_or(0) : 0;
}

void check(fuzzsupport::CountingStore& store, int32_t maxCount) {
    store.reads = 0;
    const TPointSet set = ReadPointSet(store, maxCount);
    if (store.reads > 2 + 2 * int64_t(maxCount)) std::abort();
    const bool inRange = set.Count >= 0 && set.Count <= maxCount;
    if (set.Points.size() != (inRange ? std::size_t(set.Count) : 0u)) std::abort();
    if (!std::isfinite(set.Length)) std::abort();

    BlackBox::TPointPair snapped[BlackBox::MaxPoints];
    for (std::size_t i = 0; i < set.Points.size(); ++i) {
        const BlackBox::TPointPair p = set.Points[i];
        const int32_t index = int32_t(i + 1);
        if (p.X != stored(*store.IniFile, "x_pos", index)) std::abort();
        if (p.Y != stored(*store.IniFile, "y_pos", index)) std::abort();
        snapped[i] = {SnapToGridX(p.X, FieldSize), SnapToGridY(p.Y, FieldSize)};
        for (int32_t v : {snapped[i].X, snapped[i].Y})
            if (v < 13 || v > kLastNode || v % 13 != 0) std::abort();
    }
    const int32_t n = int32_t(set.Points.size());
    BlackBox::SolvePoints(snapped, n, 2);
    const long double diagonal = std::sqrt(2.0L) * (kLastNode - 13);
    if (n >= 2 && !(BlackBox::ResultLength >= 0 && BlackBox::ResultLength <= diagonal * (n - 1)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzzsupport::scratchFile("points.qor-kesta");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fuzzsupport::CountingStore store(file);
    check(store, MaxFieldPoints);
    check(store, BlackBox::MaxPoints);
    return 0;
}
