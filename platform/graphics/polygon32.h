// Polygon rasteriser stand-in: lines of 16.16 fixed-point points.
#pragma once

#include <cstdint>
#include <vector>

using TFixed = int32_t;  // 16.16 fixed point

struct TFixedPoint {
    TFixed X = 0;
    TFixed Y = 0;
    bool operator==(const TFixedPoint&) const = default;
};

enum TPolyFillMode { pfAlternate, pfWinding };  // even-odd, non-zero

class TPolygon32 {
public:
    TPolygon32() { Points.emplace_back(); }  // a new polygon holds one empty line
    virtual ~TPolygon32() = default;

    void NewLine() { Points.emplace_back(); }
    void Add(const TFixedPoint& P) { Points.back().push_back(P); }
    void Clear() {
        Points.clear();
        Points.emplace_back();
    }

    bool Closed = true;
    bool Antialiased = false;
    int AntialiasMode = 2;  // 0 is the finest
    TPolyFillMode FillMode = pfAlternate;
    std::vector<std::vector<TFixedPoint>> Points;
};
