// The lattice points of a window's plan where a light may stand, for placing benchmark lights.
#pragma once

#include <vector>

#include "BrivoForm.h"
#include "brivo_lightset.h"
#include "brivo_plan.h"
#include "cell_map.h"

inline std::vector<TLightPos> openPoints(const TfrmBrivo& F) {
    const Bitmap32CellMap cells(*F.FMap);
    std::vector<TLightPos> open;
    for (int32_t y = 0; y <= MapHeight; ++y)
        for (int32_t x = 0; x <= MapWidth; ++x)
            if (!IsBlockedPoint(cells, x, y)) open.push_back({x, y});
    return open;
}
