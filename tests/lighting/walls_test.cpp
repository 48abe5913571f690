#include <stdexcept>

#include <gtest/gtest.h>

#include "lighting/Polygons.h"
#include "test_maps.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points pointsOf(const TPolygon& P) {
    Points Out;
    for (int I = 0; I < P.VertexCount(); ++I)
        Out.emplace_back(static_cast<int>(P.GetX(I)), static_cast<int>(P.GetY(I)));
    return Out;
}

std::vector<Points> pointsOf(const TPolygonList& L) {
    std::vector<Points> Out;
    for (const auto& P : L) {
        EXPECT_EQ(P->Contours().size(), 1u);
        Out.push_back(pointsOf(*P));
    }
    return Out;
}

// A run of wall cells in row Y from column X to X2 - 1, clockwise on screen from the top left.
Points run(int X, int Y, int X2) {
    return {{X, Y}, {X2, Y}, {X2, Y + 1}, {X, Y + 1}};
}

long double signedShoelace(const TPolygon& P) {
    long double S = 0;
    for (int J = 0; J < P.VertexCount(); ++J) {
        const int K = (J + 1) % P.VertexCount();
        S += P.GetX(J) * P.GetY(K) - P.GetX(K) * P.GetY(J);
    }
    return S / 2;
}

// A map whose outside is wall above the top edge and floor elsewhere, so outlines can run off
// the scanned lattice.
class WallAboveMap : public CellMap {
public:
    explicit WallAboveMap(const QImage& I) : Inner(I) {}
    int Width() const override { return Inner.Width(); }
    int Height() const override { return Inner.Height(); }
    uint32_t PixelS(int X, int Y) const override { return Y < 0 ? WallColor : Inner.PixelS(X, Y); }
    ImageCellMap Inner;
};

} // namespace

TEST(Walls, SmallMaps) {
    const struct {
        const char* Name;
        std::vector<std::string> Rows;
        std::vector<Points> Rectangles;
        int32_t WallCells;
        std::vector<Points> Outlines;
    } Cases[] = {
        {"no walls", {"...", "..."}, {}, 0, {}},
        {"one row",
         {"XX.XXX"},
         {run(0, 0, 2), run(3, 0, 6)},
         5,
         {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{3, 0}, {6, 0}, {6, 1}, {3, 1}}}},
        {"all wall",
         {"XXX", "XXX"},
         {run(0, 0, 3), run(0, 1, 3)},
         6,
         {{{0, 0}, {3, 0}, {3, 2}, {0, 2}}}},
        {"L shape",
         {"X.", "XX"},
         {run(0, 0, 1), run(0, 1, 2)},
         3,
         {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {0, 2}}}},
        {"ring",
         {"XXX", "X.X", "XXX"},
         {run(0, 0, 3), run(0, 1, 1), run(0, 2, 3), run(2, 1, 3)},
         8,
         {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
        {"diagonal touch",
         {"X.", ".X"},
         {run(0, 0, 1), run(1, 1, 2)},
         2,
         {{{0, 0}, {1, 0}, {1, 2}, {2, 2}, {2, 1}, {0, 1}}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const ImageCellMap Map(imageFromRows(C.Rows));
        int32_t Count = -1;
        EXPECT_EQ(pointsOf(DecomposeWalls(Map, Count)), C.Rectangles);
        EXPECT_EQ(Count, C.WallCells);
        const TPolygonList Outlines = TraceWallOutlines(Map);
        EXPECT_EQ(pointsOf(Outlines), C.Outlines);
        if (std::string(C.Name) != "diagonal touch") { // that one crosses itself
            for (const auto& O : Outlines)
                EXPECT_GT(signedShoelace(*O), 0); // clockwise on screen
        }
    }
}

// Only $FF000000 is wall; a floor cell that happens to hold the red of a wall mark stays floor
// and the map is left as it was.
TEST(Walls, OnlyOpaqueBlackIsWallAndTheMapIsOnlyRead) {
    QImage Image = imageFromRows({"X.X", "XXX"});
    Image.setPixel(1, 0, 0xFFFF0000u);
    Image.setPixel(0, 0, 0xFE000000u); // not opaque: floor
    const QImage Before = Image;
    const ImageCellMap Map(Image);
    int32_t Count = 0;
    EXPECT_EQ(pointsOf(DecomposeWalls(Map, Count)),
              (std::vector<Points>{run(0, 1, 3), run(2, 0, 3)}));
    EXPECT_EQ(Count, 4);
    EXPECT_EQ(pointsOf(TraceWallOutlines(Map)),
              (std::vector<Points>{{{0, 1}, {2, 1}, {2, 0}, {3, 0}, {3, 2}, {0, 2}}}));
    EXPECT_EQ(Map.Image(), Before);
    EXPECT_EQ(Map.PixelS(1, 0), 0xFFFF0000u);
}

TEST(Walls, CellsBeyondTheEdgeReadTheOuterColour) {
    ImageCellMap Map(imageFromRows({".."}), WallColor);
    EXPECT_EQ(Map.PixelS(-1, 0), WallColor);
    EXPECT_EQ(Map.PixelS(0, 1), WallColor);
    int32_t Count = -1;
    EXPECT_TRUE(DecomposeWalls(Map, Count).empty());
    EXPECT_EQ(Count, 0);
    // Walled in from outside, the floor itself gets an outline.
    EXPECT_EQ(pointsOf(TraceWallOutlines(Map)),
              (std::vector<Points>{{{0, 0}, {2, 0}, {2, 1}, {0, 1}}}));
    Map.SetOuterColor(FloorColor);
    EXPECT_TRUE(TraceWallOutlines(Map).empty());
}

TEST(Walls, AnOutlineThatDoesNotCloseFails) {
    const WallAboveMap Map(imageFromRows({"X"}));
    try {
        TraceWallOutlines(Map);
        FAIL() << "no error";
    } catch (const std::runtime_error& E) {
        EXPECT_STREQ(E.what(), "err #21");
    }
}

// Isolated wall cells have four corners each: 2,500 of them fill the corner table exactly.
TEST(Walls, CornerTableHoldsTenThousand) {
    auto dots = [](int W, int H) {
        std::vector<std::string> Rows(H, std::string(W, '.'));
        for (int Y = 0; Y < H; Y += 2)
            for (int X = 0; X < W; X += 2)
                Rows[Y][X] = 'X';
        return imageFromRows(Rows);
    };
    EXPECT_EQ(TraceWallOutlines(ImageCellMap(dots(100, 100))).size(), 2500u);
    EXPECT_THROW(TraceWallOutlines(ImageCellMap(dots(102, 100))), std::runtime_error);
}
