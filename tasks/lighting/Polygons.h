// Plan geometry of the lighting task: polygons with holes in grid units, the wall rectangles
// and outlines of a cell map, and the region that one light lights.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cell_map.h"
#include "clip/clip.h"
#include "graphics/polygon32.h"

using TVertex = qorclip::TVertex;
using TContour = qorclip::TContour;

// Operation codes of TPolygon::Clip.
using TClipOp = qorclip::TClipOp;
constexpr TClipOp OpDifference = qorclip::OpDifference;
constexpr TClipOp OpIntersection = qorclip::OpIntersection;
constexpr TClipOp OpXor = qorclip::OpXor;
constexpr TClipOp OpUnion = qorclip::OpUnion;

// A polygon with holes, X to the right and Y downwards, in cells of the plan.
class TPolygon {
public:
    TPolygon(); // one empty contour, flag 0
    virtual ~TPolygon();
    TPolygon(const TPolygon&) = delete;
    TPolygon& operator=(const TPolygon&) = delete;

    void Clear();
    // Appends to contour 0 (a cleared polygon gets a new one).
    void AddPoint(long double X, long double Y);
    // This := this Op Other; nothing happens when Other is null. On failure it throws and
    // this polygon stays as it was.
    void Clip(TClipOp Op, const TPolygon* Other);
    // This := the union of this and all Others in one pass of the clipper; null entries are
    // skipped. Every polygon must be a clip result (or a simple contour made by AddPoint):
    // the set is then the one that uniting them one by one gives. On failure it throws and
    // this polygon stays as it was.
    void UniteWith(const std::vector<const TPolygon*>& Others);
    long double ContourArea(int I) const;
    long double Area() const;
    // Removes every contour whose area is below MinArea, with its hole flag. A hole lies inside
    // its contour, so it goes whenever that contour goes.
    void DropContoursBelow(long double MinArea);
    // The drawing polygon in 16.16 fixed point, built on first use and kept until the next
    // change; it stays owned by this polygon. Callers may set its drawing options, which the
    // polygon itself does not depend on.
    TPolygon32* GetPolygon32() const;
    int VertexCount() const;
    long double GetX(int I) const;
    long double GetY(int I) const;
    // The clipper's form of this polygon (vertices copied).
    void ToClipPolygon(qorclip::TClipPolygon& P) const;

    const std::vector<TContour>& Contours() const { return FContours; }
    const std::vector<int32_t>& Holes() const { return FHoles; }

private:
    friend std::unique_ptr<TPolygon> ComputeLitRegion(int32_t, int32_t,
                                                      const std::vector<std::unique_ptr<TPolygon>>&,
                                                      int32_t, int32_t);
    std::vector<TContour> FContours;
    std::vector<int32_t> FHoles;
    mutable std::unique_ptr<TPolygon32> FPolygon32; // a cache of the contours' drawing form
};

using TPolygonList = std::vector<std::unique_ptr<TPolygon>>;

// The plan's size in cells, read by ComputeLitRegion; 0 until set.
void SetFieldSize(int32_t W, int32_t H);
int32_t FieldWidth();
int32_t FieldHeight();

// Colours of the cell map.
constexpr uint32_t WallColor = 0xFF000000u;
constexpr uint32_t FloorColor = 0xFFFFFFFFu;

// One rectangle per maximal horizontal run of wall cells, in the order of their left column
// and then their row; WallCount receives the number of wall cells. The map is only read.
TPolygonList DecomposeWalls(const CellMap& Map, int32_t& WallCount);

// The closed outlines between wall and floor, clockwise on screen, one polygon each.
// Throws "err #21" when an outline does not close and refuses maps of more than
// MaxWallCorners corners.
TPolygonList TraceWallOutlines(const CellMap& Map);
// The same on the platform bitmap (cells beyond its edge read as its OuterColor).
TPolygonList DecomposeWalls(const TBitmap32& Map, int32_t& WallCount);
TPolygonList TraceWallOutlines(const TBitmap32& Map);
constexpr int MaxWallCorners = 10000;

inline long double Cross(long double A, long double B, long double C, long double D) {
    return A * D - B * C;
}
inline long double Dot(long double A, long double B, long double C, long double D) {
    return A * C + B * D;
}
long double VectorLength(long double A, long double B);
inline int32_t SignOf(long double X) {
    return X < 0 ? -1 : X > 0 ? 1 : 0;
}
// Orders directions by their angle from +x turning towards +y: -1 before, +1 after, 0 same.
inline int32_t CompareAngle(long double UX, long double UY, long double VX, long double VY) {
    if (UY < 0 && VY > 0) return 1;
    if (UY > 0 && VY < 0) return -1;
    const long double G = SignOf(UX) * UX * UX / (UX * UX + UY * UY);
    const long double H = SignOf(VX) * VX * VX / (VX * VX + VY * VY);
    if (G == H) return 0;
    if (G > H) return UY < 0 ? 1 : -1;
    if (UY > 0) return 1;
    if (UY < 0) return -1;
    return VY < 0 ? -1 : 1;
}

// The shadow that Obstacle (contour 0, convex) casts from the light at (LX, LY): the obstacle
// and everything behind it out to 1000 times the distance of its corners. Throws
// "Error #22: pc = N" / "Error #24: pc = N" unless exactly two tangent directions remain.
std::unique_ptr<TPolygon> BuildShadow(int32_t LX, int32_t LY, const TPolygon& Obstacle);
constexpr int MaxTangents = 100;

// The field (0, 0), (0, H), (W, H), (W, 0) as one contour.
std::unique_ptr<TPolygon> FieldPolygon(int32_t W, int32_t H);

// The part of the field (0, 0)-(W, H) that the light at (LX, LY) sees.
std::unique_ptr<TPolygon> ComputeLitRegion(int32_t LX, int32_t LY, const TPolygonList& Obstacles,
                                           int32_t W, int32_t H);
// The same in the field of the last SetFieldSize.
std::unique_ptr<TPolygon> ComputeLitRegion(int32_t LX, int32_t LY, const TPolygonList& Obstacles);
