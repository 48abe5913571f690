// Kesta1's field as numbers: its size, the 13-pixel grid and the snapping of a pixel to a node.
#pragma once

#include <cstdint>

// The longest tree of exactly this many points is the record; the field holds no more.
inline constexpr int32_t MaxFieldPoints = 19;
inline constexpr int32_t GridStep = 13;
inline constexpr int32_t FieldSize = 440; // the view's width and height while points are edited

struct TGridNode {
    int32_t X = 0;
    int32_t Y = 0;
};

// The node of the 13-pixel grid nearest to a pixel, kept inside a view of that width (height).
int32_t SnapToGridX(int32_t X, int32_t Width);
int32_t SnapToGridY(int32_t Y, int32_t Height);
// The rule itself, for a view of the given extent (at least 13 pixels).
int32_t SnapToGrid(int32_t V, int32_t Extent);
