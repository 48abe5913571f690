#include "kesta_grid.h"

#include <cmath>

int32_t SnapToGrid(int32_t V, int32_t Extent) {
    if (Extent < GridStep) return GridStep; // no node fits: the rule would never end
    // n = V / 13 rounded half to even (no tie can occur for an integer, as 13 is odd).
    const long double n = std::nearbyint(static_cast<long double>(V) / GridStep);
    int64_t b = GridStep * int64_t(n);
    if (b < GridStep) b = GridStep;
    if (b > Extent) return SnapToGrid(Extent - GridStep, Extent);
    return int32_t(b);
}

int32_t SnapToGridX(int32_t X, int32_t Width) {
    return SnapToGrid(X, Width);
}

int32_t SnapToGridY(int32_t Y, int32_t Height) {
    return SnapToGrid(Y, Height);
}
