// The plan of the lighting task without a window: its cells, walls, floor, the points where a
// light may stand, and the conversions between lattice points and image pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Polygons.h"
#include "cell_map.h"

// Image pixels of a lattice column or row: 10 pixels a cell and a 10-pixel margin.
constexpr int32_t GridToPixel(int32_t I) {
    return 10 * (I + 1);
}

// The lattice column or row nearest to pixel P (P / 10, halves to the even neighbour, minus
// one), or -1 when that lies below 0 or above Bound (the map's width or height in cells).
constexpr int32_t PixelToGrid(int32_t P, int32_t Bound) {
    if (P < 0) return -1; // every negative pixel lies nearer to -1 or beyond
    int32_t Q = P / 10;
    const int32_t R = P % 10;
    if (R > 5 || (R == 5 && Q % 2 != 0)) ++Q;
    const int32_t G = Q - 1;
    return G < 0 || G > Bound ? -1 : G;
}
constexpr int32_t PixelToGridX(int32_t P, int32_t Columns) {
    return PixelToGrid(P, Columns);
}
constexpr int32_t PixelToGridY(int32_t P, int32_t Rows) {
    return PixelToGrid(P, Rows);
}

// Whether the cell reads as wall, a cell outside the map counting as wall whatever the map's
// outer colour.
bool IsWallCell(const CellMap& Map, int32_t X, int32_t Y);

// No light may stand on a lattice point whose four cells are all walls (cells outside the map
// count as walls).
bool IsBlockedPoint(const CellMap& Map, int32_t I, int32_t J);

// The map's analysis, made once: the walls are decomposed and traced with the outside read as
// floor, whatever the map's own outer colour; the cells are kept as they were. Throws what
// tracing the outlines throws ("err #21" for a map whose outlines do not close).
class TPlan {
public:
    TPlan(); // no cells, until a map's plan takes its place
    explicit TPlan(const CellMap& Map);
    explicit TPlan(const TBitmap32& Map);
    TPlan(TPlan&&) noexcept = default;
    TPlan& operator=(TPlan&&) noexcept = default;

    int32_t Width() const { return FCells.Width(); }
    int32_t Height() const { return FCells.Height(); }
    // Wall rectangles (the obstacles of every lit region) and traced wall outlines.
    const TPolygonList& Obstacles() const { return FObstacles; }
    const TPolygonList& WallOutlines() const { return FWallOutlines; }
    int32_t WallCount() const { return FWallCount; }
    // The wall cells as one shape, and the field less them: the floor. Floor enclosed by a
    // ring of wall belongs to the floor, a wall standing in it to the walls.
    const TPolygon& Walls() const { return *FWalls; }
    const TPolygon& Floor() const { return *FFloor; }
    // Floor cells, in square grid units.
    int32_t FloorArea() const { return Width() * Height() - FWallCount; }

    // A cell outside the map is a wall.
    bool IsWall(int32_t X, int32_t Y) const { return IsWallCell(FCells, X, Y); }
    bool InField(int32_t I, int32_t J) const {
        return I >= 0 && I <= Width() && J >= 0 && J <= Height();
    }
    // The blocked rule, on the cells as they were when the plan was made.
    bool IsBlocked(int32_t I, int32_t J) const { return IsBlockedPoint(FCells, I, J); }
    // A light may stand there: inside the field and not blocked.
    bool IsOpen(int32_t I, int32_t J) const { return InField(I, J) && !IsBlocked(I, J); }

    // The region that a light at (LX, LY) lights in this plan.
    std::unique_ptr<TPolygon> LitRegion(int32_t LX, int32_t LY) const;

private:
    void analyse(const CellMap& Map);

    ImageCellMap FCells;
    TPolygonList FObstacles;
    TPolygonList FWallOutlines;
    int32_t FWallCount = 0;
    std::unique_ptr<TPolygon> FWalls;
    std::unique_ptr<TPolygon> FFloor;
};

// Every outline parts wall from floor, so a point inside an odd number of them is wall: the
// walls are the outlines taken together by parity, and the floor is the field with each outline
// taken off, or put back where it lies in a wall already, in turn. Both depend on the map alone.
std::unique_ptr<TPolygon> WallPolygon(const TPolygonList& WallOutlines);
std::unique_ptr<TPolygon> FloorPolygon(int32_t W, int32_t H, const TPolygonList& WallOutlines);

// The floor that none of the regions lights (null entries skipped): the set that taking each
// region off the floor in turn gives, the regions united first (UnionOf).
std::unique_ptr<TPolygon> DarkFloor(const TPolygon& Floor,
                                    const std::vector<const TPolygon*>& Regions);
std::unique_ptr<TPolygon> DarkFloor(const TPlan& Plan, const std::vector<const TPolygon*>& Regions);
// Where two regions meet exactly along a line, the clipper's rounding (to 2^-46 of a grid unit,
// 2^-45 where far shadow points take part) leaves slivers of dark floor with no area to speak
// of: up to about 1e-13 square units measured on the shipped maps, and not much above 1e-12 for
// one as long as the field. The floor counts as wholly lit while at most 1e-12 of it is dark, so
// the smallest dark speck that counts is over 1.2e-9 square units on the shipped maps. The hint
// leaves out parts below a bound a hundred times from either figure measured.
constexpr long double HintSliverArea = 1e-11L;
// What the hint shows as dark: nothing when the floor counts as wholly lit, else the dark floor
// (DarkFloor) without its parts of less than HintSliverArea.
std::unique_ptr<TPolygon> HintDarkFloor(const TPlan& Plan,
                                        const std::vector<const TPolygon*>& Regions);
// The hint blacks out dark floor of more than half a cell; less is marked by a band.
constexpr bool HintFillsDarkArea(long double DarkArea) {
    return DarkArea > 0.5L;
}
