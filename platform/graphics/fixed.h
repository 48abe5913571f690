// 16.16 fixed point, the rasteriser's coordinates, and the named conversions to it. Each
// rounding rule has its one conversion: callers pick the rule, never write their own.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

using TFixed = int32_t;

constexpr TFixed FixedOne = 65536;

// Nearest 16.16 value, halves away from zero; saturates outside the range.
inline TFixed Fixed(double V) {
    const double f = V * 65536.0 + (V < 0 ? -0.5 : 0.5);
    if (!(f > -2147483648.0)) return INT32_MIN;
    if (!(f < 2147483647.0)) return INT32_MAX;
    return TFixed(f);
}

// Nearest 16.16 value, halves to even, computed in 80 bits (the default rounding mode);
// saturates outside the range. The plan's polygons and the tree's dots are converted so.
inline TFixed FixedTiesToEven(long double V) {
    const long double f = std::nearbyint(V * 65536.0L);
    if (!(f >= INT32_MIN)) return INT32_MIN;
    if (f > INT32_MAX) return INT32_MAX;
    return TFixed(f);
}

struct TFixedPoint {
    TFixed X = 0;
    TFixed Y = 0;
    bool operator==(const TFixedPoint&) const = default;
};

inline TFixedPoint FixedPoint(int X, int Y) {
    return {X * FixedOne, Y * FixedOne};
}
