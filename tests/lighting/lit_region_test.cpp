#include <stdexcept>

#include <gtest/gtest.h>

#include "lighting/Polygons.h"

namespace {

using Points = std::vector<std::pair<long double, long double>>;

std::unique_ptr<TPolygon> polygon(const Points& Vs) {
    auto P = std::make_unique<TPolygon>();
    for (auto [X, Y] : Vs)
        P->AddPoint(X, Y);
    return P;
}

TPolygonList list(std::vector<Points> Polys) {
    TPolygonList L;
    for (const Points& P : Polys)
        L.push_back(polygon(P));
    return L;
}

Points pointsOf(const TPolygon& P) {
    Points Out;
    for (int I = 0; I < P.VertexCount(); ++I)
        Out.emplace_back(P.GetX(I), P.GetY(I));
    return Out;
}

Points cell(int X, int Y) {
    return {{X, Y}, {X + 1, Y}, {X + 1, Y + 1}, {X, Y + 1}};
}

Points box(long double X0, long double Y0, long double X1, long double Y1) {
    return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
}

std::string errorOf(int LX, int LY, const Points& Obstacle) {
    try {
        BuildShadow(LX, LY, *polygon(Obstacle));
    } catch (const std::runtime_error& E) {
        return E.what();
    }
    return "";
}

} // namespace

TEST(LitRegion, VectorRoutines) {
    EXPECT_EQ(Cross(1, 2, 3, 4), -2);
    EXPECT_EQ(Dot(1, 2, 3, 4), 11);
    EXPECT_EQ(VectorLength(3, 4), 5);
    EXPECT_EQ(SignOf(-0.5L), -1);
    EXPECT_EQ(SignOf(0), 0);
    EXPECT_EQ(SignOf(1e-300L), 1);
    const struct {
        long double UX, UY, VX, VY;
        int32_t Result;
    } Cases[] = {
        {1, 0, 0, 1, -1},   {0, 1, -1, 0, -1}, {-1, 0, 0, -1, -1}, {0, -1, 0, 1, 1},
        {2, 4, 1, 2, 0},    {0, 1, 1, 0, 1},   {1, 1, 1, -1, -1},  {1, -1, 1, 1, 1},
        {-1, 0, 1, 0, 1},   {1, 0, -1, 0, -1}, {1, 0, 1, 0, 0},    {-1, 1, -1, -1, -1},
        {1, -2, 1, -1, -1}, {-1, 0, 1, 1, 1},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CompareAngle(C.UX, C.UY, C.VX, C.VY), C.Result)
            << C.UX << "," << C.UY << " vs " << C.VX << "," << C.VY;
}

TEST(LitRegion, NoObstaclesLightsTheField) {
    SetFieldSize(5, 3);
    auto R = ComputeLitRegion(2, 1, {});
    EXPECT_EQ(pointsOf(*R), (Points{{0, 0}, {0, 3}, {5, 3}, {5, 0}}));
    EXPECT_EQ(R->Area(), 15);
}

TEST(LitRegion, ShadowsAndLitAreas) {
    const struct {
        int W, H, LX, LY;
        Points Obstacle;
        Points Shadow;
        long double Area;
    } Cases[] = {
        {3, 3, 0, 0, cell(1, 1), {{2, 1}, {1, 1}, {1, 2}, {1000, 2000}, {2000, 1000}}, 5.5L},
        {2, 2, 1, 1, cell(1, 1), {{2, 1}, {1, 1}, {1, 2}, {1, 1001}, {1001, 1}}, 3},
        // On the middle of a wall's edge: the shadow is the wall's far side, scaled out.
        {4,
         3,
         2,
         1,
         {{0, 1}, {4, 1}, {4, 2}, {0, 2}},
         {{2002, 1}, {2002, 1001}, {-1998, 1001}, {-1998, 1}},
         4},
        {4,
         3,
         2,
         2,
         {{0, 1}, {4, 1}, {4, 2}, {0, 2}},
         {{2002, 2}, {2002, -998}, {-1998, -998}, {-1998, 2}},
         4},
        // Two corners in one direction: the nearer one stays.
        {5,
         3,
         0,
         0,
         {{2, 0}, {4, 0}, {4, 1}, {2, 1}},
         {{2, 0}, {2, 1}, {2000, 1000}, {2000, 0}},
         9.75L},
        {5,
         3,
         0,
         1,
         {{2, 0}, {4, 0}, {4, 1}, {2, 1}},
         {{2, 0}, {2, 1}, {2000, 1}, {2000, -999}},
         12},
        {3, 3, 1, 0, cell(1, 1), {{2, 1}, {1, 1}, {1, 1000}, {1001, 1000}}, 5.5L},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " light " << C.LX << "," << C.LY);
        EXPECT_EQ(pointsOf(*BuildShadow(C.LX, C.LY, *polygon(C.Obstacle))), C.Shadow);
        SetFieldSize(C.W, C.H);
        const auto Region = ComputeLitRegion(C.LX, C.LY, list({C.Obstacle}));
        EXPECT_NEAR(static_cast<double>(Region->Area()), static_cast<double>(C.Area), 1e-9);
    }
}

TEST(LitRegion, TangentCountErrors) {
    // A light inside the obstacle sees no tangent vertex.
    EXPECT_EQ(errorOf(1, 1, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}), "Error #22: pc = 0");
    // A U opening towards the light has more than two tangent directions.
    EXPECT_EQ(errorOf(3, 10, {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}}),
              "Error #24: pc = 3");
    SetFieldSize(3, 3);
    EXPECT_THROW(ComputeLitRegion(1, 1, list({cell(2, 2), {{0, 0}, {2, 0}, {2, 2}, {0, 2}}})),
                 std::runtime_error);
}

// A zigzag along the line of sight has a tangent vertex at every bend; more than the table
// holds is refused.
TEST(LitRegion, TangentTableIsBounded) {
    auto zigzag = [](int Bends) {
        Points P;
        for (int I = 0; I < Bends; ++I)
            P.emplace_back(I % 2 ? 1 : -1, I);
        P.emplace_back(0, 1000);
        return P;
    };
    EXPECT_NE(errorOf(0, -1000000, zigzag(100)).find("Error #24"), std::string::npos);
    EXPECT_NE(errorOf(0, -1000000, zigzag(150)).find("tangent"), std::string::npos);
}

// The region is the set that one plain difference per obstacle in list order gives, or both fail
// alike, for every light in and around the field. Each scene after the first brings a case where
// a shortcut of the fast way would give a wrong set if it were taken.
TEST(LitRegion, SameSetAsOneDifferencePerObstacle) {
    constexpr long double Step = 1.0L / 128;
    const struct {
        const char* What;
        int W, H;
        std::vector<Points> Obstacles;
        int X0, X1, Y0, Y1; // the lights
    } Scenes[] = {
        {"rectangles, stacked ones among them, a diamond and triangles",
         10,
         8,
         {cell(1, 1),
          {{3, 1}, {7, 1}, {7, 2}, {3, 2}},
          {{5, 3}, {6, 4}, {5, 5}, {4, 4}},
          {{1, 6}, {3, 4}, {3, 6}},
          {{8, 5}, {8, 7}, {9, 7}, {9, 5}},
          cell(6, 6),
          // stacked runs, a light may stand inside their seam
          cell(9, 1),
          cell(9, 2),
          cell(9, 3),
          {{3, 6}, {5, 6}, {5, 7}, {3, 7}},
          {{5, 8}, {3, 8}, {3, 7}, {5, 7}},
          // a long sliver, some lights stand inside it
          {{-299, 1}, {301, -1}, {301, -2}}},
         -2,
         12,
         -2,
         10},
        // A light outside the field is not hidden from the field by what it has already lost:
        // an obstacle outside the field still throws its shadow in.
        {"obstacles outside the field",
         10,
         8,
         {cell(-2, 3), cell(4, -2), cell(11, 5)},
         -2,
         12,
         -2,
         10},
        // The light at (0, 4) sees the sliver's long edge from 1/300 away, so its shadow ends
        // 10/3 from the light, inside the field; the cell in that short shadow still throws a
        // shadow of its own beyond it.
        {"a shadow that ends inside the field",
         10,
         8,
         {{{1, -295}, {1, -294}, {-1, 305}}, cell(1, 4)},
         -2,
         12,
         -2,
         10},
        // Beyond a shadow's shortest reach (1000 / sqrt(2) = 707.1 from a cell's corner) stacked
        // cells hide less than their whole does; the far corner lies 719.8 from the light (1, 1).
        {"a field wider than a shadow reaches", 510, 510, {cell(1, 1), cell(1, 2)}, -2, 3, -2, 3},
        // Stacked boxes off the lattice cast shadows too short to be taken as one.
        {"stacked boxes off the lattice",
         10,
         8,
         {box(1, 1, 1 + Step, 1 + Step), box(1, 1 + Step, 1 + Step, 1 + 2 * Step)},
         -2,
         12,
         -2,
         10},
        // The light stands inside the box; the band before it (five corners, one of them on
        // its left edge, so no plain rectangle) has darkened the whole field by then, yet the
        // call fails as the plain way does.
        {"a light inside a box after the field is dark",
         10,
         8,
         {{{-1, -100}, {0, -100}, {0, 100}, {-1, 100}, {-1, 50}}, box(-2, 3, 0, 5)},
         -1,
         -1,
         4,
         4},
    };
    for (const auto& S : Scenes) {
        SCOPED_TRACE(S.What);
        const TPolygonList Obstacles = list(S.Obstacles);
        auto plain = [&](int X, int Y) {
            auto R = polygon({{0, 0}, {0, S.H}, {S.W, S.H}, {S.W, 0}});
            for (const auto& O : Obstacles)
                R->Clip(OpDifference, BuildShadow(X, Y, *O).get());
            return R;
        };
        int Lights = 0, Compared = 0;
        for (int X = S.X0; X <= S.X1; ++X)
            for (int Y = S.Y0; Y <= S.Y1; ++Y) {
                SCOPED_TRACE(testing::Message() << "light " << X << "," << Y);
                std::string Expected, Got;
                std::unique_ptr<TPolygon> A, B;
                try {
                    A = plain(X, Y);
                } catch (const std::runtime_error& E) {
                    Expected = E.what();
                }
                try {
                    B = ComputeLitRegion(X, Y, Obstacles, S.W, S.H);
                } catch (const std::runtime_error& E) {
                    Got = E.what();
                }
                EXPECT_EQ(Got, Expected);
                ++Lights;
                if (!A || !B) continue;
                B->Clip(OpXor, A.get());
                EXPECT_LT(B->Area(), 1e-9L);
                ++Compared;
            }
        // Most lights are compared; the last scene is about a failure.
        if (Lights > 1) {
            EXPECT_GT(Compared, Lights * 3 / 4);
        }
    }
}
