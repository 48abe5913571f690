// Arbitrary bytes as a store file, read as a light set for the variant-1 plan: the reading
// ends after a bounded number of lookups, and every light it gives stands on a distinct open
// lattice point of the field.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

#include <QImage>

#include "fuzz_support.h"
#include "lighting/brivo_lightset.h"
#include "lighting/brivo_plan.h"
#include "stores/ini_name_value_tree.h"

namespace {

const TPlan& plan() {
    static const std::unique_ptr<TPlan> p = [] {
        const QImage map(":/lighting/map-variant1.png");
        if (map.isNull()) std::abort();
        return std::make_unique<TPlan>(ImageCellMap(map, FloorColor));
    }();
    return *p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TPlan& p = plan();
    const std::string file = fuzzsupport::scratchFile("lights.ini");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fuzzsupport::CountingStore store(file);
    const TLightSet set = ReadLightSet(store, p);
    const int64_t points = int64_t(p.Width() + 1) * (p.Height() + 1);
    if (store.reads > 1 + 2 * points) std::abort();
    if (!set.Present && !set.Lights.empty()) std::abort();
    if (static_cast<int64_t>(set.Lights.size()) > points) std::abort();
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const TLightPos& l : set.Lights) {
        if (!p.InField(l.X, l.Y) || p.IsBlocked(l.X, l.Y)) std::abort();
        if (!seen.insert({l.X, l.Y}).second) std::abort();
    }
    return 0;
}
