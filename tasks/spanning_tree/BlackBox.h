// Point solver: distance table and minimum spanning tree (Kruskal) of up to 50 grid points.
// The tables are unit-level, indexed from 1, and keep their contents between calls.
#pragma once

#include <cstdint>

namespace BlackBox {

constexpr int32_t MaxPoints = 50;
constexpr int32_t MaxPairs = MaxPoints * (MaxPoints - 1) / 2; // 1225
// "No result" and the scan's sentinel; exact in every floating-point width.
constexpr float NoResult = 1000000.0f;

struct TPointPair { // pixel coordinates of one point
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPointPair&) const = default;
};

struct TEdge { // two point numbers, counted from 1, A < B
    int32_t A = 0;
    int32_t B = 0;
    bool operator==(const TEdge&) const = default;
};

// Entry 0 of every table is unused so that point and pair numbers index them directly.
extern long double Distances[MaxPoints + 1][MaxPoints + 1];
extern TEdge SortedPairs[MaxPairs + 1];
extern TEdge ResultEdges[MaxPoints + 1];
extern long double ResultLength;

// The pump of pending window messages that a call runs once between its two steps. The default
// does nothing: the solver knows no window, and the window that wants its events served
// during a calculation sets the application's pump.
using TMessagePump = void (*)();
extern TMessagePump MessagePump;
void DefaultMessagePump();

// Points[0] is point 1. N is 0 to MaxPoints; Mode 2 computes the minimum spanning tree.
void SolvePoints(const TPointPair* Points, int32_t N, int32_t Mode);

void BuildDistances(const TPointPair* Points, int32_t N);
bool BuildSpanningTree(int32_t N);

} // namespace BlackBox
