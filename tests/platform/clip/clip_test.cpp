#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "clip/clip.h"

using namespace qorclip;

namespace {

TContour rect(double X0, double Y0, double X1, double Y1) {
    return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
}

TClipPolygon poly(std::vector<TContour> Contours, std::vector<int32_t> Holes = {}) {
    TClipPolygon P;
    Holes.resize(Contours.size(), 0);
    P.Contours = std::move(Contours);
    P.Holes = std::move(Holes);
    return P;
}

double shoelace(const TContour& C) {
    double S = 0;
    for (size_t J = 0; J < C.size(); ++J) {
        const TVertex& A = C[J];
        const TVertex& B = C[(J + 1) % C.size()];
        S += A.X * B.Y - B.X * A.Y;
    }
    return S / 2;
}

double area(const TClipPolygon& P) {
    double S = 0;
    for (size_t I = 0; I < P.Contours.size(); ++I)
        S += (P.Holes[I] ? -1 : 1) * std::fabs(shoelace(P.Contours[I]));
    return S;
}

TClipPolygon clip(TClipOp Op, const TClipPolygon& A, const TClipPolygon& B) {
    TClipPolygon R;
    ClipPolygons(Op, A, B, R);
    return R;
}

} // namespace

// The four operations on two overlapping squares: 16 + 16, overlap 4.
TEST(Clip, OperationCodes) {
    const TClipPolygon A = poly({rect(0, 0, 4, 4)}), B = poly({rect(2, 2, 6, 6)});
    const struct {
        TClipOp Op;
        double Area;
    } Cases[] = {{OpDifference, 12}, {OpIntersection, 4}, {OpXor, 24}, {OpUnion, 28}};
    for (const auto& C : Cases) {
        const TClipPolygon R = clip(C.Op, A, B);
        EXPECT_DOUBLE_EQ(area(R), C.Area) << int(C.Op);
        EXPECT_EQ(R.Contours.size(), R.Holes.size());
    }
    // The code is a byte: any value past the four is refused.
    TClipPolygon R;
    EXPECT_THROW(ClipPolygons(static_cast<TClipOp>(4), A, B, R), std::runtime_error);
}

TEST(Clip, HoleIsFlaggedAndFollowsItsOuterContour) {
    const TClipPolygon R = clip(OpDifference, poly({rect(0, 0, 4, 4)}), poly({rect(1, 1, 2, 2)}));
    ASSERT_EQ(R.Contours.size(), 2u);
    EXPECT_EQ(R.Holes, (std::vector<int32_t>{0, 1}));
    EXPECT_DOUBLE_EQ(area(R), 15);
}

// Nested contours count by the even-odd rule whatever their flags or orientation say, and a
// contour of fewer than three vertices adds nothing.
TEST(Clip, EvenOddInputIgnoresHoleFlagsAndShortContours) {
    TContour Inner = rect(1, 1, 3, 3); // same orientation as the outer one
    const TClipPolygon Subject =
        poly({rect(0, 0, 4, 4), Inner, {{10, 10}, {20, 20}}, {}}, {1, 0, 0, 1});
    const TClipPolygon R = clip(OpUnion, Subject, poly({}));
    EXPECT_DOUBLE_EQ(area(R), 12);
    EXPECT_EQ(R.Holes, (std::vector<int32_t>{0, 1}));
    // Two overlapping squares in one polygon: the overlap is outside.
    const TClipPolygon Self = clip(OpUnion, poly({rect(0, 0, 2, 2), rect(1, 0, 3, 2)}), poly({}));
    EXPECT_DOUBLE_EQ(area(Self), 4);
}

TEST(Clip, EmptyInputsAndResults) {
    const TClipPolygon Square = poly({rect(0, 0, 3, 3)});
    EXPECT_DOUBLE_EQ(area(clip(OpUnion, poly({{}}), Square)), 9);
    const TClipPolygon Gone = clip(OpDifference, Square, poly({rect(-1, -1, 4, 4)}));
    EXPECT_TRUE(Gone.Contours.empty());
    EXPECT_TRUE(Gone.Holes.empty());
    // Nothing on either side: every operation gives nothing.
    for (TClipOp Op : {OpDifference, OpIntersection, OpXor, OpUnion}) {
        EXPECT_TRUE(clip(Op, Gone, poly({{}, {{1, 1}, {2, 2}}})).Contours.empty());
        TClipPolygon R;
        SubtractSimpleContours(Gone, {}, R);
        EXPECT_TRUE(R.Contours.empty());
    }
}

// Fractions that are exact in binary come back exactly; the far points of a 60-cell plan
// still fit at the finest scale.
TEST(Clip, ScalingKeepsCoordinatesExact) {
    EXPECT_EQ(ScaleExponentFor(0), 46);
    EXPECT_EQ(ScaleExponentFor(60000), 46);
    EXPECT_LT(ScaleExponentFor(1e6), 46);
    const TClipPolygon R = clip(OpIntersection, poly({rect(0.25, 0.5, 1.75, 2.125)}),
                                poly({rect(-60000, -1, 60000, 60000)}));
    ASSERT_EQ(R.Contours.size(), 1u);
    for (const TVertex& V : R.Contours[0]) {
        EXPECT_TRUE(V.X == 0.25 || V.X == 1.75) << V.X;
        EXPECT_TRUE(V.Y == 0.5 || V.Y == 2.125) << V.Y;
    }
    // A large call still works, at a coarser scale.
    EXPECT_DOUBLE_EQ(area(clip(OpUnion, poly({rect(0, 0, 1e9, 1e9)}), poly({}))), 1e18);
}

TEST(Clip, UnscalableCoordinatesFailWithoutTouchingTheResult) {
    TClipPolygon R = poly({rect(0, 0, 1, 1)});
    const TClipPolygon Before = R;
    for (double Bad : {1e18, std::nan(""), double(INFINITY)}) {
        EXPECT_THROW(ClipPolygons(OpUnion, poly({rect(0, 0, Bad, 1)}), poly({}), R),
                     std::runtime_error);
        EXPECT_THROW(
            ClipPolygons(OpDifference, poly({rect(0, 0, 1, 1)}), poly({rect(0, 0, 1, Bad)}), R),
            std::runtime_error);
        EXPECT_EQ(R.Contours, Before.Contours);
    }
}

// Overlapping clip contours of either orientation are taken as their union (28 of the 100).
TEST(Clip, SubtractSimpleContoursRemovesTheirUnion) {
    TContour Reversed = rect(3, 3, 7, 7);
    std::reverse(Reversed.begin(), Reversed.end());
    TClipPolygon R;
    SubtractSimpleContours(poly({rect(0, 0, 10, 10)}),
                           {rect(1, 1, 5, 5), Reversed, {{0, 0}, {1, 1}}}, R);
    EXPECT_DOUBLE_EQ(area(R), 72);
    SubtractSimpleContours(poly({rect(0, 0, 10, 10)}), {}, R);
    EXPECT_DOUBLE_EQ(area(R), 100);
    const TClipPolygon Before = R;
    EXPECT_THROW(SubtractSimpleContours(poly({rect(0, 0, 1, 1)}), {rect(0, 0, 1e18, 1)}, R),
                 std::runtime_error);
    EXPECT_EQ(R.Contours, Before.Contours);
}

// Polygons with holes, overlapping and turned either way, united in one pass: the set is the
// one that uniting them one after another gives.
TEST(Clip, UnitePolygonsInOnePassGivesTheSequentialUnion) {
    TContour Reversed = rect(6, 0, 9, 3);
    std::reverse(Reversed.begin(), Reversed.end());
    TContour ReversedHole = rect(7, 1, 8, 2);
    std::reverse(ReversedHole.begin(), ReversedHole.end());
    const std::vector<TClipPolygon> Polygons = {
        poly({rect(0, 0, 4, 4), rect(1, 1, 3, 3)}, {0, 1}), // a ring, area 12
        poly({rect(2, 2, 7, 3)}),                           // crosses the ring's hole
        poly({Reversed, ReversedHole}, {0, 1}),             // square 9 less its hole
        poly({rect(20, 20, 21, 21), {{0, 0}, {5, 5}}}),     // apart, and a short contour
        poly({}),
    };
    TClipPolygon Sequential;
    for (const TClipPolygon& P : Polygons)
        Sequential = clip(OpUnion, Sequential, P);
    std::vector<TClipPolygonRef> Refs;
    for (const TClipPolygon& P : Polygons)
        Refs.push_back({&P.Contours, &P.Holes});
    TClipPolygon United;
    UnitePolygons(Refs, United);
    // Ring 12 (its hole stays a hole although turned like its outer contour), the bar adds 1
    // in the ring's hole and 3 beyond the ring, the square 8 less the 1 it shares with the
    // bar, the far cell 1.
    EXPECT_DOUBLE_EQ(area(United), 12 + 1 + 3 + 8 - 1 + 1);
    EXPECT_DOUBLE_EQ(area(United), area(Sequential));
    EXPECT_DOUBLE_EQ(area(clip(OpXor, United, Sequential)), 0);
    ASSERT_EQ(United.Holes.size(), United.Contours.size());

    UnitePolygons({}, United);
    EXPECT_TRUE(United.Contours.empty());
    const TClipPolygon Bad = poly({rect(0, 0, 1e18, 1)});
    const TClipPolygon Before = Sequential;
    EXPECT_THROW(UnitePolygons({{&Bad.Contours, &Bad.Holes}}, Sequential), std::runtime_error);
    EXPECT_EQ(Sequential.Contours, Before.Contours);
}
