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
    uint32_t PixelS(int X, int Y) const override {
        if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return FloorColor;
        return FMap.PixelS(X, Y);
    }

private:
    const CellMap& FMap;
};

} // namespace

bool IsWallCell(const CellMap& Map, int32_t X, int32_t Y) {
    if (X < 0 || Y < 0 || X >= Map.Width() || Y >= Map.Height()) return true;
    return Map.PixelS(X, Y) == WallColor;
}

bool IsBlockedPoint(const CellMap& Map, int32_t I, int32_t J) {
    return IsWallCell(Map, I - 1, J - 1) && IsWallCell(Map, I, J - 1) &&
           IsWallCell(Map, I - 1, J) && IsWallCell(Map, I, J);
}

TPlan::TPlan(const CellMap& Map) {
    analyse(Map);
}

TPlan::TPlan(const TBitmap32& Map) {
    analyse(Bitmap32CellMap(Map));
}

void TPlan::analyse(const CellMap& Map) {
    FWidth = std::max(Map.Width(), 0);
    FHeight = std::max(Map.Height(), 0);
    FWall.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0);
    for (int32_t Y = 0; Y < FHeight; ++Y)
        for (int32_t X = 0; X < FWidth; ++X)
            FWall[static_cast<size_t>(Y) * FWidth + X] = Map.PixelS(X, Y) == WallColor;
    const FloorOutside Outside(Map);
    FObstacles = DecomposeWalls(Outside, FWallCount);
    FWallOutlines = TraceWallOutlines(Outside);
    FFloor = FloorPolygon(FWidth, FHeight, FWallOutlines);
}

bool TPlan::IsWall(int32_t X, int32_t Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return true;
    return FWall[static_cast<size_t>(Y) * FWidth + X] != 0;
}

bool TPlan::IsBlocked(int32_t I, int32_t J) const {
    return IsWall(I - 1, J - 1) && IsWall(I, J - 1) && IsWall(I - 1, J) && IsWall(I, J);
}

int32_t TPlan::BlockedCount() const {
    int32_t N = 0;
    for (int32_t I = 0; I <= FWidth; ++I)
        for (int32_t J = 0; J <= FHeight; ++J)
            N += IsBlocked(I, J);
    return N;
}

std::unique_ptr<TPolygon> TPlan::LitRegion(int32_t LX, int32_t LY) const {
    return ComputeLitRegion(LX, LY, FObstacles, FWidth, FHeight);
}

std::unique_ptr<TPolygon> FieldPolygon(int32_t W, int32_t H) {
    auto P = std::make_unique<TPolygon>();
    P->AddPoint(0, 0);
    P->AddPoint(0, H);
    P->AddPoint(W, H);
    P->AddPoint(W, 0);
    return P;
}

std::unique_ptr<TPolygon> FloorPolygon(int32_t W, int32_t H, const TPolygonList& WallOutlines) {
    auto Floor = FieldPolygon(W, H);
    for (const auto& O : WallOutlines)
        Floor->Clip(OpDifference, O.get());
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
