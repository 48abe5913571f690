/*
 * Checks TPolygon: a list of contours with one hole flag per contour, their areas, boolean
 * clipping, and a drawing polygon in 16.16 fixed point. A new polygon holds one empty contour.
 * Clip replaces the contours and flags with the result of the operation, and leaves them unchanged
 * when it throws. GetPolygon32 gives an empty first line and then one line per contour, and it
 * returns the same cached object until AddPoint, a Clip with an operand, or Clear changes the
 * polygon.
 */
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lighting/Polygons.h"

namespace {

// The corners go (X0,Y0), (X0,Y1), (X1,Y1), (X1,Y0). The next test gets area 6 from this order and
// from the reverse one, so the area does not depend on winding.
std::unique_ptr<TPolygon> rect(double X0, double Y0, double X1, double Y1) {
    auto P = std::make_unique<TPolygon>();
    P->AddPoint(X0, Y0);
    P->AddPoint(X0, Y1);
    P->AddPoint(X1, Y1);
    P->AddPoint(X1, Y0);
    return P;
}

} // namespace

TEST(Polygon, NewPolygonHasOneEmptyContour) {
    TPolygon P;
    ASSERT_EQ(P.Contours().size(), 1u);
    EXPECT_TRUE(P.Contours()[0].empty());
    EXPECT_EQ(P.Holes(), std::vector<int32_t>{0});
    EXPECT_EQ(P.Area(), 0);
    EXPECT_EQ(P.VertexCount(), 0);
    P.Clear();
    EXPECT_TRUE(P.Contours().empty());
    EXPECT_TRUE(P.Holes().empty());
    EXPECT_EQ(P.VertexCount(), 0);
}

TEST(Polygon, AreaOfARectangleInEitherOrientation) {
    auto A = rect(0, 0, 3, 2);
    TPolygon B;
    for (auto [X, Y] : {std::pair{0, 0}, {3, 0}, {3, 2}, {0, 2}})
        B.AddPoint(X, Y);
    EXPECT_EQ(A->Area(), 6);
    EXPECT_EQ(B.Area(), 6);
    EXPECT_EQ(B.ContourArea(0), 6);
    EXPECT_EQ(B.VertexCount(), 4);
    EXPECT_EQ(B.GetX(1), 3);
    EXPECT_EQ(B.GetY(2), 2);
}

TEST(Polygon, DifferenceAndUnion) {
    auto A = rect(0, 0, 3, 2);
    A->Clip(OpDifference, rect(1, 0, 2, 2).get());
    EXPECT_EQ(A->Area(), 4);
    // Cutting out the middle column splits the 3 by 2 rectangle into two 1 by 2 outer contours,
    // both flagged 0, with area 6 - 2 = 4.
    EXPECT_EQ(A->Holes(), (std::vector<int32_t>{0, 0}));

    auto B = rect(0, 0, 4, 4);
    B->Clip(OpDifference, rect(1, 1, 2, 2).get());
    ASSERT_EQ(B->Contours().size(), 2u);
    // A cut that lies wholly inside leaves the outer contour plus a hole flagged 1. ContourArea
    // gives the hole as a positive 1, and Area subtracts it: 16 - 1 = 15.
    EXPECT_EQ(B->Holes(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(B->ContourArea(0), 16);
    EXPECT_EQ(B->ContourArea(1), 1);
    EXPECT_EQ(B->Area(), 15);

    // The empty contour of a new polygon adds nothing.
    TPolygon U;
    U.Clip(OpUnion, rect(0, 0, 3, 2).get());
    ASSERT_EQ(U.Contours().size(), 1u);
    EXPECT_EQ(U.Contours()[0].size(), 4u);
    EXPECT_EQ(U.Area(), 6);

    auto Gone = rect(0, 0, 3, 2);
    Gone->Clip(OpDifference, rect(-1, -1, 4, 4).get());
    EXPECT_TRUE(Gone->Contours().empty());
    EXPECT_EQ(Gone->Area(), 0);
    const TPolygon32* Draw = Gone->GetPolygon32();
    ASSERT_EQ(Draw->Points.size(), 1u); // the one empty line of a new drawing polygon
    EXPECT_TRUE(Draw->Points[0].empty());
    // Clipping nothing with nothing is no failure.
    Gone->Clip(OpUnion, Gone.get());
    EXPECT_TRUE(Gone->Contours().empty());
}

TEST(Polygon, FailedClipChangesNothing) {
    auto A = rect(0, 0, 3, 2);
    const auto Before = A->Contours();
    // A coordinate of 1e30 in the operand makes Clip throw, and the contours and the single 0 flag
    // stay as they were.
    EXPECT_THROW(A->Clip(OpUnion, rect(0, 0, 1e30, 1).get()), std::runtime_error);
    EXPECT_EQ(A->Contours(), Before);
    EXPECT_EQ(A->Holes(), std::vector<int32_t>{0});
}

TEST(Polygon, DrawingPolygonIsCachedUntilTheNextChange) {
    auto A = rect(0, 0, 3, 2);
    TPolygon32* First = A->GetPolygon32();
    ASSERT_EQ(First->Points.size(), 2u); // the initial empty line, then contour 0
    EXPECT_TRUE(First->Points[0].empty());
    EXPECT_EQ(First->Points[1].size(), 4u);
    EXPECT_TRUE(First->Closed);
    EXPECT_EQ(First->FillMode, pfAlternate);
    First->Antialiased = true;

    // A null operand changes nothing, so the cached drawing polygon comes back as the same object,
    // with its flag still set.
    A->Clip(OpDifference, nullptr);
    EXPECT_EQ(A->GetPolygon32(), First);
    EXPECT_TRUE(A->GetPolygon32()->Antialiased);

    A->AddPoint(5, 5);
    TPolygon32* Second = A->GetPolygon32();
    EXPECT_FALSE(Second->Antialiased);
    ASSERT_EQ(Second->Points[1].size(), 5u);
    // AddPoint rebuilds the drawing polygon with default flags. In 16.16 fixed point, 5 is 5 *
    // 65536 = 327680.
    EXPECT_EQ(Second->Points[1][4], (TFixedPoint{5 * 65536, 5 * 65536}));

    Second->Antialiased = true;
    A->Clip(OpUnion, rect(10, 10, 11, 11).get());
    EXPECT_FALSE(A->GetPolygon32()->Antialiased);
    EXPECT_EQ(A->GetPolygon32()->Points.size(), 1 + A->Contours().size());
    A->Clear();
    EXPECT_EQ(A->GetPolygon32()->Points.size(), 1u);
}

// Values are scaled by 65536 and rounded half to even. 1/131072 is 0.5 units and becomes 0,
// 3/131072 is 1.5 and becomes 2, and 5/131072 is 2.5 and also becomes 2. 1e6 lies past the int32
// range and saturates at its ends.
TEST(Polygon, FixedPointRoundsHalvesToEven) {
    const struct {
        double V;
        TFixed Fixed;
    } Cases[] = {{0.5, 32768},       {1.0 / 131072, 0},   {3.0 / 131072, 2},
                 {-1.0 / 131072, 0}, {-3.0 / 131072, -2}, {5.0 / 131072, 2},
                 {60, 60 * 65536},   {1e6, 2147483647},   {-1e6, -2147483647 - 1}};
    for (const auto& C : Cases) {
        TPolygon P;
        P.AddPoint(C.V, 1);
        EXPECT_EQ(P.GetPolygon32()->Points[1][0], (TFixedPoint{C.Fixed, 65536})) << C.V;
    }
}

// Contours below the bound go with their flags, a hole with its contour; the drawing polygon
// follows.
TEST(Polygon, DropContoursBelowKeepsTheRest) {
    auto P = rect(0, 0, 4, 4);
    P->Clip(OpDifference, rect(1, 1, 2, 2).get());
    P->Clip(OpDifference, rect(3, 3, 3 + 1e-7, 3 + 1e-7).get());  // a hole of 1e-14
    P->Clip(OpUnion, rect(10, 10, 10 + 1e-4, 10 + 1.5e-5).get()); // 1.5e-9
    auto Tiny = rect(20, 20, 20 + 1e-6, 20 + 1e-6);               // 1e-12, with a hole
    Tiny->Clip(OpDifference, rect(20 + 2e-7, 20 + 2e-7, 20 + 4e-7, 20 + 4e-7).get());
    P->Clip(OpUnion, Tiny.get());
    ASSERT_EQ(P->Contours().size(), 6u);
    ASSERT_EQ(P->GetPolygon32()->Points.size(), 7u); // with the empty first line

    // Six contours go in, with areas 16, hole 1, hole 1e-14, 1.5e-9, and 1e-12 with its hole of
    // 4e-14. Dropping everything below 1e-11 removes the 1e-14 hole and the 1e-12 contour together
    // with its hole, which leaves three.
    P->DropContoursBelow(1e-11L);
    std::vector<std::pair<long double, int32_t>> Left;
    for (size_t I = 0; I < P->Contours().size(); ++I)
        Left.push_back({P->ContourArea(int(I)), P->Holes()[I]});
    std::sort(Left.begin(), Left.end());
    ASSERT_EQ(Left.size(), 3u);
    EXPECT_NEAR(double(Left[0].first), 1.5e-9, 1e-15);
    EXPECT_EQ(Left[0].second, 0);
    EXPECT_EQ(Left[1], (std::pair<long double, int32_t>{1, 1}));
    EXPECT_EQ(Left[2], (std::pair<long double, int32_t>{16, 0}));
    EXPECT_EQ(P->GetPolygon32()->Points.size(), 4u);
}
