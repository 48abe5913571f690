// The shipped maps: their figures, and the lit region of every open lattice point.
#include <gtest/gtest.h>

#include "lighting/Polygons.h"
#include "test_maps.h"

namespace {

struct TFigures {
    int Variant, W, H;
    int32_t WallCells, FloorCells;
    size_t Rectangles, Corners;
    int OpenPoints;
};

const TFigures Figures[] = {{1, 60, 40, 1136, 1264, 168, 148, 1552},
                            {2, 60, 39, 868, 1472, 171, 184, 1848}};

// A lattice point is open unless its four cells are all wall, the outside counting as wall.
std::vector<std::pair<int, int>> openPoints(const ImageCellMap& Map) {
    auto wall = [&](int X, int Y) {
        return X < 0 || Y < 0 || X >= Map.Width() || Y >= Map.Height() ||
               Map.PixelS(X, Y) == WallColor;
    };
    std::vector<std::pair<int, int>> Out;
    for (int X = 0; X <= Map.Width(); ++X)
        for (int Y = 0; Y <= Map.Height(); ++Y)
            if (!(wall(X - 1, Y - 1) && wall(X - 1, Y) && wall(X, Y - 1) && wall(X, Y)))
                Out.emplace_back(X, Y);
    return Out;
}

std::unique_ptr<TPolygon> copyOf(const TPolygon& P) {
    auto C = std::make_unique<TPolygon>();
    C->Clip(OpUnion, &P);
    return C;
}

} // namespace

TEST(ShippedMaps, PicturesMatchTheirTextMaps) {
    for (int V : {1, 2}) {
        const QImage Image = shippedMap(V);
        const std::vector<std::string> Rows = shippedMapRows(V);
        ASSERT_FALSE(Image.isNull());
        ASSERT_FALSE(Rows.empty());
        EXPECT_EQ(Image.convertToFormat(QImage::Format_ARGB32), imageFromRows(Rows)) << V;
    }
}

TEST(ShippedMaps, Figures) {
    for (const TFigures& F : Figures) {
        SCOPED_TRACE(F.Variant);
        const ImageCellMap Map(shippedMap(F.Variant), FloorColor);
        ASSERT_EQ(Map.Width(), F.W);
        ASSERT_EQ(Map.Height(), F.H);
        int32_t Walls = 0;
        const TPolygonList Rects = DecomposeWalls(Map, Walls);
        EXPECT_EQ(Walls, F.WallCells);
        EXPECT_EQ(F.W * F.H - Walls, F.FloorCells);
        EXPECT_EQ(Rects.size(), F.Rectangles);
        const TPolygonList Outlines = TraceWallOutlines(Map);
        size_t Corners = 0;
        for (const auto& O : Outlines) {
            Corners += O->VertexCount();
            EXPECT_GT(O->GetX(1), O->GetX(0)); // first edge runs in +x
            EXPECT_EQ(O->GetY(1), O->GetY(0));
        }
        EXPECT_EQ(Corners, F.Corners);
        EXPECT_EQ(openPoints(Map).size(), static_cast<size_t>(F.OpenPoints));

        // The platform bitmap, its outside set to floor as the window does, gives the same.
        TBitmap32 Bitmap;
        ASSERT_TRUE(Bitmap.LoadFromFile(QString(":/lighting/map-variant%1.png").arg(F.Variant)));
        Bitmap.SetOuterColor(FloorColor);
        int32_t BitmapWalls = 0;
        EXPECT_EQ(DecomposeWalls(Bitmap, BitmapWalls).size(), F.Rectangles);
        EXPECT_EQ(BitmapWalls, F.WallCells);
        const TPolygonList BitmapOutlines = TraceWallOutlines(Bitmap);
        ASSERT_EQ(BitmapOutlines.size(), Outlines.size());
        for (size_t I = 0; I < Outlines.size(); ++I)
            EXPECT_EQ(BitmapOutlines[I]->Contours(), Outlines[I]->Contours());
        // Read with a wall outside, the map's edge is no boundary any more.
        Bitmap.SetOuterColor(WallColor);
        EXPECT_NE(TraceWallOutlines(Bitmap).front()->Contours(), Outlines.front()->Contours());

        // The rectangles tile the walls exactly.
        TPolygon Union;
        for (const auto& R : Rects)
            Union.Clip(OpUnion, R.get());
        EXPECT_EQ(Union.Area(), F.WallCells);
    }
}

// Every open lattice point lights some floor and no wall; a sample of them gives the same set
// as one plain difference per wall rectangle, in list order.
TEST(ShippedMaps, LitRegionOfEveryOpenPoint) {
    for (const TFigures& F : Figures) {
        SCOPED_TRACE(F.Variant);
        const ImageCellMap Map(shippedMap(F.Variant), FloorColor);
        int32_t Walls = 0;
        const TPolygonList Rects = DecomposeWalls(Map, Walls);
        TPolygon WallUnion;
        for (const auto& R : Rects)
            WallUnion.Clip(OpUnion, R.get());
        SetFieldSize(F.W, F.H);

        int Index = 0;
        for (auto [X, Y] : openPoints(Map)) {
            SCOPED_TRACE(testing::Message() << "light " << X << "," << Y);
            const auto Region = ComputeLitRegion(X, Y, Rects);
            const long double Area = Region->Area();
            EXPECT_GT(Area, 0);
            EXPECT_LE(Area, F.FloorCells + 1e-9L);
            auto OnWalls = copyOf(*Region);
            OnWalls->Clip(OpIntersection, &WallUnion);
            EXPECT_LT(OnWalls->Area(), 1e-9L);

            if (Index++ % 17 != 0) continue;
            TPolygon Plain;
            Plain.AddPoint(0, 0);
            Plain.AddPoint(0, F.H);
            Plain.AddPoint(F.W, F.H);
            Plain.AddPoint(F.W, 0);
            for (const auto& R : Rects)
                Plain.Clip(OpDifference, BuildShadow(X, Y, *R).get());
            auto Diff = copyOf(*Region);
            Diff->Clip(OpXor, &Plain);
            EXPECT_LT(Diff->Area(), 1e-9L);
        }
    }
}
