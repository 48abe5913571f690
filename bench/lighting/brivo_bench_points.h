// The lattice points of a window's plan where a light may stand, for placing benchmark lights.
#pragma once

#include <cstddef>
#include <vector>

#include "lighting/BrivoForm.h"
#include "lighting/brivo_lightset.h"
#include "lighting/brivo_plan.h"

inline std::vector<TLightPos> openPoints(const TfrmBrivo& F) {
    std::vector<TLightPos> open;
    for (int32_t y = 0; y <= F.FPlan.Height(); ++y)
        for (int32_t x = 0; x <= F.FPlan.Width(); ++x)
            if (F.FPlan.IsOpen(x, y)) open.push_back({x, y});
    return open;
}

// Count of them, spread evenly over the plan (in the order of openPoints).
inline std::vector<TLightPos> spreadPoints(const TfrmBrivo& F, size_t Count) {
    const std::vector<TLightPos> open = openPoints(F);
    std::vector<TLightPos> out;
    out.reserve(Count);
    for (size_t i = 0; i < Count; ++i)
        out.push_back(open[i * open.size() / Count]);
    return out;
}
