// The plan without a window: pixel and lattice conversions, the blocked rule, the shipped maps.
#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "full_cover.h"
#include "lighting/brivo_coverage.h"
#include "lighting/brivo_plan.h"
#include "test_maps.h"

static_assert(GridToPixel(0) == 10 && PixelToGridX(615, 60) == -1,
              "usable in constant expressions");

namespace {

int32_t blockedCount(const TPlan& Plan) {
    int32_t N = 0;
    for (int32_t I = 0; I <= Plan.Width(); ++I)
        for (int32_t J = 0; J <= Plan.Height(); ++J)
            N += Plan.IsBlocked(I, J);
    return N;
}

// How much of cell (X, Y) the polygon holds: 1 or 0 for a plan's floor and walls.
long double cellShare(const TPolygon& P, int32_t X, int32_t Y) {
    TPolygon Cell;
    Cell.AddPoint(X, Y);
    Cell.AddPoint(X, Y + 1);
    Cell.AddPoint(X + 1, Y + 1);
    Cell.AddPoint(X + 1, Y);
    Cell.Clip(OpIntersection, &P);
    return Cell.Area();
}

} // namespace

TEST(Plan, PixelsToLatticeAndBack) {
    const struct {
        int32_t Pixel, Bound, Grid;
    } Cases[] = {
        {5, 60, -1},       {6, 60, 0},    {14, 60, 0},   {15, 60, 1},   {25, 60, 1},
        {35, 60, 3},       {595, 60, 59}, {605, 60, 59}, {614, 60, 60}, {615, 60, -1},
        {0, 60, -1},       {-1, 60, -1},  {-5, 60, -1},  {-6, 60, -1},  {INT_MIN, 60, -1},
        {INT_MAX, 60, -1}, {414, 40, 40}, {415, 40, -1}, {405, 39, 39}, {406, 39, -1},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(PixelToGridX(C.Pixel, C.Bound), C.Grid) << C.Pixel << " in " << C.Bound;
        EXPECT_EQ(PixelToGridY(C.Pixel, C.Bound), C.Grid) << C.Pixel << " in " << C.Bound;
    }
    EXPECT_EQ(GridToPixel(0), 10);
    EXPECT_EQ(GridToPixel(60), 610);
    EXPECT_EQ(GridToPixel(-1), 0);
    for (int32_t I = 0; I <= 60; ++I)
        EXPECT_EQ(PixelToGridX(GridToPixel(I), 60), I);
}

// Lattice points of a 3 by 2 map and the four cells that meet at each; outside is wall.
TEST(Plan, BlockedPointsHaveFourWallCells) {
    // Read with floor outside, to show that the rule does not take the map's outer colour.
    const ImageCellMap Map(imageFromRows({"XX.", "XXX"}), FloorColor);
    const TPlan Plan(Map);
    const struct {
        int32_t I, J;
        bool Blocked;
    } Cases[] = {
        {1, 1, true},  // four walls
        {2, 1, false}, // three walls and the floor cell (2, 0)
        {0, 0, true},  // corner: three outside cells and a wall
        {0, 1, true},  // border: two outside cells, two walls
        {3, 0, false}, // border corner next to the floor cell
        {2, 0, false}, // top border next to the floor cell
        {3, 2, true},  // far corner, the cell inside is wall
        {-1, 0, true}, // outside the field: nothing but outside cells
        {4, 4, true},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(Plan.IsBlocked(C.I, C.J), C.Blocked) << C.I << "," << C.J;
        EXPECT_EQ(IsBlockedPoint(Map, C.I, C.J), C.Blocked) << C.I << "," << C.J;
        EXPECT_EQ(Plan.IsOpen(C.I, C.J),
                  !C.Blocked && C.I >= 0 && C.I <= 3 && C.J >= 0 && C.J <= 2);
    }
    EXPECT_EQ(blockedCount(Plan), 12 - 4); // the four corners of the floor cell are open
    EXPECT_EQ(Plan.FloorArea(), 1);
    EXPECT_EQ(Plan.WallCount(), 5);
}

TEST(Plan, ShippedMaps) {
    const struct {
        int Variant;
        int32_t W, H, FloorArea, Blocked;
        size_t Rectangles;
    } Cases[] = {{1, 60, 40, 1264, 949, 168}, {2, 60, 39, 1472, 592, 171}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Variant);
        const TPlan& Plan = shippedPlan(C.Variant);
        EXPECT_EQ(Plan.Width(), C.W);
        EXPECT_EQ(Plan.Height(), C.H);
        EXPECT_EQ(Plan.FloorArea(), C.FloorArea);
        EXPECT_EQ(blockedCount(Plan), C.Blocked);
        EXPECT_EQ(Plan.Obstacles().size(), C.Rectangles);

        // The walls are analysed with the outside as floor, whatever the bitmap reads outside.
        TBitmap32 Bitmap;
        ASSERT_TRUE(Bitmap.LoadFromFile(QString(":/lighting/map-variant%1.png").arg(C.Variant)));
        Bitmap.SetOuterColor(WallColor);
        const TPlan FromBitmap(Bitmap);
        EXPECT_EQ(FromBitmap.FloorArea(), C.FloorArea);
        EXPECT_EQ(blockedCount(FromBitmap), C.Blocked);
        const ImageCellMap Map(shippedMap(C.Variant), FloorColor);
        const TPolygonList Outlines = TraceWallOutlines(Map);
        ASSERT_EQ(FromBitmap.WallOutlines().size(), Outlines.size());
        for (size_t I = 0; I < Outlines.size(); ++I)
            EXPECT_EQ(FromBitmap.WallOutlines()[I]->Contours(), Outlines[I]->Contours());
        int32_t Walls = 0;
        const TPolygonList Rects = DecomposeWalls(Map, Walls);
        ASSERT_EQ(FromBitmap.Obstacles().size(), Rects.size());
        for (size_t I = 0; I < Rects.size(); ++I)
            EXPECT_EQ(FromBitmap.Obstacles()[I]->Contours(), Rects[I]->Contours());
    }
}

// The plan's region is the one of its own field, whatever field was set last; the region in
// the field last set is the same light's region cut to that field.
TEST(Plan, LitRegionUsesThePlansField) {
    const TPlan& Plan = shippedPlan(2);
    SetFieldSize(Plan.Width(), Plan.Height());
    const auto Expected = ComputeLitRegion(35, 18, Plan.Obstacles());
    SetFieldSize(7, 3);
    const auto Region = Plan.LitRegion(35, 18);
    EXPECT_EQ(Region->Contours(), Expected->Contours());
    EXPECT_EQ(ComputeLitRegion(35, 18, Plan.Obstacles(), Plan.Width(), Plan.Height())->Contours(),
              Expected->Contours());
    EXPECT_EQ(FieldWidth(), 7);
    EXPECT_EQ(FieldHeight(), 3);

    SetFieldSize(40, 25);
    const auto Cut = ComputeLitRegion(35, 18, Plan.Obstacles());
    EXPECT_GT(Cut->Area(), 100);
    EXPECT_LT(Cut->Area(), Expected->Area() - 100);
    Cut->Clip(OpXor, Expected.get());
    Cut->Clip(OpIntersection, FieldPolygon(40, 25).get());
    EXPECT_LT(Cut->Area(), 1e-9L);
}

// The hint's dark floor: the floor less every region, as taking them off one by one gives it.
TEST(Plan, DarkFloorIsTheFloorNoRegionLights) {
    for (int V : {1, 2}) {
        SCOPED_TRACE(V);
        const TPlan& Plan = shippedPlan(V);
        EXPECT_NEAR(static_cast<double>(Plan.Floor().Area()), Plan.FloorArea(), 1e-9);
        EXPECT_NEAR(static_cast<double>(DarkFloor(Plan, {})->Area()), Plan.FloorArea(), 1e-9);

        const std::vector<TLightPos>& All = FullCoverLights(V);
        const std::vector<TLightPos> Some(All.begin(), All.begin() + 5);
        const TPolygonList Regions = RegionsOf(Plan, Some);
        auto OneByOne = FieldPolygon(Plan.Width(), Plan.Height());
        for (const auto& O : Plan.WallOutlines())
            OneByOne->Clip(OpDifference, O.get());
        std::vector<const TPolygon*> Refs{nullptr};
        for (const auto& R : Regions) {
            OneByOne->Clip(OpDifference, R.get());
            Refs.push_back(R.get());
        }
        const auto Dark = DarkFloor(Plan, Refs);
        EXPECT_TRUE(HintFillsDarkArea(Dark->Area()));
        EXPECT_GT(Dark->Area(), 1);
        Dark->Clip(OpXor, OneByOne.get());
        EXPECT_LT(Dark->Area(), 1e-9L);

        const TPolygonList Every = RegionsOf(Plan, All);
        std::vector<const TPolygon*> EveryRef;
        for (const auto& R : Every)
            EveryRef.push_back(R.get());
        const long double Left = DarkFloor(Plan, EveryRef)->Area();
        EXPECT_LT(Left, 1e-9L);
        EXPECT_FALSE(HintFillsDarkArea(Left));
    }
    EXPECT_TRUE(HintFillsDarkArea(std::nextafter(0.5L, 1.0L)));
    EXPECT_FALSE(HintFillsDarkArea(0.5L));
}

// Floor that a ring of wall encloses is floor, a wall standing in it wall, for every user of the
// plan's floor and walls (a map whose floor all reaches the edge has no such outline).
TEST(Plan, FloorAndWallsFollowTheCellsInsideWallRings) {
    const std::vector<std::vector<std::string>> Maps = {
        {"XXX", "X.X", "XXX"},
        {"........", ".XXXXXX.", ".X....X.", ".X.XX.X.", ".X....X.", ".XXXXXX.", "........"},
        {"X.", ".X"}, // walls that touch at a corner only
        {"XX.", "XXX"},
    };
    for (const auto& Rows : Maps) {
        SCOPED_TRACE(Rows[0]);
        const TPlan Plan(ImageCellMap(imageFromRows(Rows), FloorColor));
        EXPECT_NEAR(static_cast<double>(Plan.Floor().Area()), Plan.FloorArea(), 1e-9);
        EXPECT_NEAR(static_cast<double>(Plan.Walls().Area()), Plan.WallCount(), 1e-9);
        EXPECT_NEAR(static_cast<double>(DarkFloor(Plan, {})->Area()), Plan.FloorArea(), 1e-9);
        for (int32_t Y = 0; Y < Plan.Height(); ++Y)
            for (int32_t X = 0; X < Plan.Width(); ++X) {
                const bool Wall = Rows[size_t(Y)][size_t(X)] == 'X';
                EXPECT_NEAR(static_cast<double>(cellShare(Plan.Floor(), X, Y)), Wall ? 0 : 1, 1e-9)
                    << X << "," << Y;
                EXPECT_NEAR(static_cast<double>(cellShare(Plan.Walls(), X, Y)), Wall ? 1 : 0, 1e-9)
                    << X << "," << Y;
            }
    }
}

// Where the regions of lights at (7, 14) and (15, 26) of the first plan meet exactly along the
// line from the wall corner (11, 20) to (13, 23), the dark floor holds a sliver of no area: the
// hint leaves it out and keeps every other part. A floor that counts as wholly lit shows none.
TEST(Plan, HintLeavesOutSliversWhereRegionsMeet) {
    const TPlan& Plan = shippedPlan(1);
    const TPolygonList Regions = RegionsOf(Plan, {{7, 14}, {15, 26}});
    const std::vector<const TPolygon*> Refs{Regions[0].get(), Regions[1].get()};
    const auto Dark = DarkFloor(Plan, Refs);
    const auto Hint = HintDarkFloor(Plan, Refs);

    std::vector<long double> Kept, Slivers;
    for (size_t I = 0; I < Dark->Contours().size(); ++I) {
        const long double A = Dark->ContourArea(int(I));
        (A < HintSliverArea ? Slivers : Kept).push_back(A);
        if (A >= HintSliverArea) continue;
        for (const TVertex& V : Dark->Contours()[I]) {
            EXPECT_NEAR(V.X, 11, 2.0001);
            EXPECT_NEAR(V.Y, 20, 3.0001);
            EXPECT_NEAR(3 * (V.X - 11), 2 * (V.Y - 20), 1e-9) << "on the line";
        }
    }
    ASSERT_EQ(Slivers.size(), 1u);
    EXPECT_GT(Slivers[0], 0); // what rounding leaves
    std::vector<long double> Shown;
    for (size_t I = 0; I < Hint->Contours().size(); ++I)
        Shown.push_back(Hint->ContourArea(int(I)));
    EXPECT_EQ(Shown, Kept); // the dark specks of half a cell and less among them
    EXPECT_EQ(Hint->Holes().size(), Hint->Contours().size());
    EXPECT_NEAR(double(Hint->Area()), double(Dark->Area()), 1e-11);

    const TPolygonList Every = RegionsOf(Plan, FullCoverLights(1));
    std::vector<const TPolygon*> EveryRef;
    for (const auto& R : Every)
        EveryRef.push_back(R.get());
    EXPECT_TRUE(HintDarkFloor(Plan, EveryRef)->Contours().empty());
}

// The smallest dark speck that keeps a shipped floor from counting as wholly lit is shown, and it
// lies far above the bound: a hundred times the bound still counts as wholly lit.
TEST(Plan, HintShowsTheSmallestSpeckThatCounts) {
    for (int V : {1, 2}) {
        SCOPED_TRACE(V);
        const TPlan& Plan = shippedPlan(V);
        const int32_t Floor = Plan.FloorArea();
        EXPECT_TRUE(IsFullCoverage(CoveragePercent(Floor - 100 * HintSliverArea, Floor)));

        const long double Speck = Floor * 1.05e-12L;
        ASSERT_FALSE(IsFullCoverage(CoveragePercent(Floor - Speck, Floor)));
        int32_t X = 0, Y = 0; // the first floor cell
        while (Plan.IsWall(X, Y))
            if (++X == Plan.Width()) X = 0, ++Y;
        const long double W = 1e-4L, H = 2 * Speck / W;
        TPolygon Triangle;
        Triangle.AddPoint(X + 0.5L, Y + 0.5L);
        Triangle.AddPoint(X + 0.5L + W, Y + 0.5L);
        Triangle.AddPoint(X + 0.5L, Y + 0.5L + H);
        auto Lit = DarkFloor(Plan, {});
        Lit->Clip(OpDifference, &Triangle);
        const auto Hint = HintDarkFloor(Plan, {Lit.get()});
        ASSERT_EQ(Hint->Contours().size(), 1u);
        EXPECT_NEAR(double(Hint->Area() / Speck), 1, 1e-3);
    }
}
