// The one store format of a set of lights: "vertices" (the count), then "x" and "y" of each
// light, index i stored under the bare name for 0 and "name#i" above. Autosave, record,
// solution files and checked solutions all use it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "stores/name_value_tree.h"

class TPlan;

// A lattice point: column X, row Y.
struct TLightPos {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TLightPos&) const = default;
};

struct TLightSet {
    bool Present = false; // false: the store holds no readable count, so nothing changes
    std::vector<TLightPos> Lights;
};

// Writes "vertices", then light by light "x" before "y". Entries of a longer set written
// before stay in the store; the count says where the set ends. Nothing is flushed.
void WriteLightSet(TNameValueTree& Store, const std::vector<TLightPos>& Lights);

// Reads a set for a field of W by H cells. A count of -1 (or none) gives no set; a count
// below 1 an empty one. Row is read before column. An entry outside 0..W by 0..H, at a point
// where IsBlocked answers true, or at a point that an earlier entry already holds is skipped,
// and no more than (W + 1) * (H + 1) entries are looked at, so a corrupt count cannot make the
// caller create lights without end.
TLightSet ReadLightSet(const TNameValueTree& Store, int32_t W, int32_t H,
                       const std::function<bool(int32_t I, int32_t J)>& IsBlocked);
// The same with the plan's size and blocked rule.
TLightSet ReadLightSet(const TNameValueTree& Store, const TPlan& Plan);
