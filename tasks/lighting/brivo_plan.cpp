/*
 * Builds a TPlan from a cell map. The cells are copied into an image, and the walls are decomposed
 * and traced with the outside read as floor. Wall and floor polygons are then made from the traced
 * outlines by XOR. Lit regions use the wall decomposition, and the dark floor is the floor less
 * the union of the given regions, trimmed further for the hint.
 */
#include "brivo_plan.h"

#include <algorithm>

#include "brivo_coverage.h"

namespace {

// The map with every cell beyond its edge read as floor: how the walls are analysed.
class FloorOutside : public CellMap {
public:
    explicit FloorOutside(const CellMap& Map) : FMap(Map) {}
    int Width() const override { return FMap.Width(); }
    int Height() const override { return FMap.Height(); }
    // Any cell beyond the edge answers FloorColor, so tracing sees floor around the whole map.
    // IsWallCell does the opposite and treats such cells as walls.
    uint32_t PixelS(int X, int Y) const override {
        if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return FloorColor;
        return FMap.PixelS(X, Y);
    }

private:
    const CellMap& FMap;
};

} // namespace

bool IsWallCell(const CellMap& Map, int32_t X, int32_t Y) {
    // At corner point (0,0), IsBlockedPoint checks three outside cells and cell (0,0), so that
    // point is blocked exactly when cell (0,0) is a wall.
    if (X < 0 || Y < 0 || X >= Map.Width() || Y >= Map.Height()) return true;
    return Map.PixelS(X, Y) == WallColor;
}

bool IsBlockedPoint(const CellMap& Map, int32_t I, int32_t J) {
    // Point (I, J) touches cells I-1..I by J-1..J. For example, point (2,3) checks cells (1,2),
    // (2,2), (1,3) and (2,3).
    return IsWallCell(Map, I - 1, J - 1) && IsWallCell(Map, I, J - 1) &&
           IsWallCell(Map, I - 1, J) && IsWallCell(Map, I, J);
}

TPlan::TPlan()
    : FCells(QImage(), WallColor), FWalls(std::make_unique<TPolygon>()),
      FFloor(std::make_unique<TPolygon>()) {}

TPlan::TPlan(const CellMap& Map) : FCells(QImage(), WallColor) {
    analyse(Map);
}

TPlan::TPlan(const TBitmap32& Map) : FCells(QImage(), WallColor) {
    analyse(Bitmap32CellMap(Map));
}

void TPlan::analyse(const CellMap& Map) {
    // Negative sizes clamp to 0, so the copy loops then do not run.
    const int W = std::max(Map.Width(), 0), H = std::max(Map.Height(), 0);
    QImage Cells(W, H, QImage::Format_ARGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Cells.setPixel(X, Y, Map.PixelS(X, Y));
    FCells = ImageCellMap(Cells, WallColor);
    // Outside refers to Map itself, not FCells, and lives only during this analysis.
    const FloorOutside Outside(Map);
    FObstacles = DecomposeWalls(Outside, FWallCount);
    FWallOutlines = TraceWallOutlines(Outside);
    FWalls = WallPolygon(FWallOutlines);
    FFloor = FloorPolygon(W, H, FWallOutlines);
}

std::unique_ptr<TPolygon> TPlan::LitRegion(int32_t LX, int32_t LY) const {
    return ComputeLitRegion(LX, LY, FObstacles, Width(), Height());
}

std::unique_ptr<TPolygon> WallPolygon(const TPolygonList& WallOutlines) {
    auto Walls = std::make_unique<TPolygon>();
    for (const auto& O : WallOutlines)
        Walls->Clip(OpXor, O.get());
    return Walls;
}

std::unique_ptr<TPolygon> FloorPolygon(int32_t W, int32_t H, const TPolygonList& WallOutlines) {
    // Every outline lies in the field: the first one round a wall takes it off, one round
    // floor enclosed by that wall puts the floor back.
    auto Floor = FieldPolygon(W, H);
    for (const auto& O : WallOutlines)
        Floor->Clip(OpXor, O.get());
    return Floor;
}

std::unique_ptr<TPolygon> DarkFloor(const TPolygon& Floor,
                                    const std::vector<const TPolygon*>& Regions) {
    const std::unique_ptr<TPolygon> Lit = UnionOf(Regions);
    auto Dark = std::make_unique<TPolygon>();
    Dark->UniteWith({&Floor}); // a copy of the floor
    Dark->Clip(OpDifference, Lit.get());
    return Dark;
}

std::unique_ptr<TPolygon> DarkFloor(const TPlan& Plan,
                                    const std::vector<const TPolygon*>& Regions) {
    return DarkFloor(Plan.Floor(), Regions);
}

std::unique_ptr<TPolygon> HintDarkFloor(const TPlan& Plan,
                                        const std::vector<const TPolygon*>& Regions) {
    auto Dark = DarkFloor(Plan, Regions);
    const int32_t Floor = Plan.FloorArea();
    // The lit area is FloorArea less the dark area, taken as a percentage of the floor. If that
    // counts as full, the dark shape is emptied. Otherwise only contours under HintSliverArea are
    // dropped.
    if (IsFullCoverage(CoveragePercent(Floor - Dark->Area(), Floor)))
        Dark->Clear();
    else
        Dark->DropContoursBelow(HintSliverArea);
    return Dark;
}
