/*
 * Tests the spanning-tree solver through its globals: SolvePoints fills ResultEdges, ResultLength,
 * SortedPairs and Distances, all read from index 1, and calls MessagePump while it runs. The
 * fixture swaps in a counting pump and puts the default back afterwards, so a test that replaces
 * the pump still leaves the default in place. The cases cover empty and tiny inputs, the order of
 * tied edges, a length that does not depend on point order, wide coordinates and a solve started
 * again from inside the pump.
 */
#include "spanning_tree/BlackBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace BlackBox;

namespace {

// Counts pump calls since the last reset; SetUp zeroes it, and so does each round of the
// empty-input test.
int pumpCalls = 0;
void countingPump() {
    ++pumpCalls;
}

struct SolverFixture : ::testing::Test {
    void SetUp() override {
        MessagePump = &countingPump;
        pumpCalls = 0;
    }
    void TearDown() override { MessagePump = &DefaultMessagePump; }

    // Tree edges sit at indexes 1 to n-1, so fewer than two points give an empty vector and
    // ResultEdges is never read.
    static std::vector<TEdge> solve(const std::vector<TPointPair>& pts) {
        SolvePoints(pts.data(), int32_t(pts.size()), 2);
        std::vector<TEdge> edges;
        for (size_t k = 1; k < pts.size(); ++k)
            edges.push_back(ResultEdges[k]);
        return edges;
    }
    static std::vector<TEdge> sorted(int32_t m) { return {SortedPairs + 1, SortedPairs + 1 + m}; }
};

} // namespace

TEST_F(SolverFixture, NoPointOrOnePointHasLengthZeroAndNoEdge) {
    // A marker edge: a solve with zero or one point must not overwrite slot 1.
    ResultEdges[1] = TEdge{7, 9};
    for (std::vector<TPointPair> pts :
         {std::vector<TPointPair>{}, std::vector<TPointPair>{{13, 13}}}) {
        pumpCalls = 0;
        solve(pts);
        EXPECT_EQ(ResultLength, 0.0L);
        EXPECT_EQ(pumpCalls, 1); // the pump runs for every count
    }
    EXPECT_EQ(ResultEdges[1], (TEdge{7, 9})); // untouched
}

TEST_F(SolverFixture, TwoPointsGiveOneExactEdge) {
    EXPECT_EQ(solve({{13, 13}, {52, 65}}), (std::vector<TEdge>{{1, 2}}));
    EXPECT_EQ(ResultLength, 65.0L);
    EXPECT_EQ(solve({{26, 26}, {26, 26}}), (std::vector<TEdge>{{1, 2}})); // same node: length 0
    EXPECT_EQ(ResultLength, 0.0L);
}

TEST_F(SolverFixture, TiesFollowTheExchangeSort) {
    // Edge 2-3 is 13·√2 ≈ 18.38 long, while 1-2 (39 by 52) and 1-3 (52 by 39) tie at 65. The tree
    // takes 2-3 and then 1-3, for 65 + √338, which is 5 + √2 ≈ 6.41 in grid units.
    auto edges = solve({{13, 13}, {52, 65}, {65, 52}});
    EXPECT_EQ(sorted(3), (std::vector<TEdge>{{2, 3}, {1, 3}, {1, 2}}));
    EXPECT_EQ(edges, (std::vector<TEdge>{{2, 3}, {1, 3}}));
    EXPECT_EQ(ResultLength, 65.0L + std::sqrt(338.0L));
    EXPECT_NEAR(double(ResultLength / 13), 6.41, 0.005);
}

TEST_F(SolverFixture, UnitSquare) {
    auto edges = solve({{13, 13}, {26, 13}, {13, 26}, {26, 26}});
    EXPECT_EQ(sorted(6), (std::vector<TEdge>{{1, 2}, {1, 3}, {2, 4}, {3, 4}, {1, 4}, {2, 3}}));
    EXPECT_EQ(edges, (std::vector<TEdge>{{1, 2}, {1, 3}, {2, 4}}));
    EXPECT_EQ(ResultLength, 39.0L);
}

TEST_F(SolverFixture, LengthIsBitIdenticalForAnyOrderAndEdgesAscend) {
    std::mt19937 rng(12345);
    // Multiplying nodes 1 to 33 by 13 puts every point on a grid coordinate from 13 to 429; two
    // points may land on the same node.
    std::uniform_int_distribution<int> node(1, 33);
    for (int round = 0; round < 20; ++round) {
        std::vector<TPointPair> pts;
        for (int i = 0; i < 19; ++i)
            pts.push_back({13 * node(rng), 13 * node(rng)});
        auto edges = solve(pts);
        const long double first = ResultLength;
        ASSERT_EQ(edges.size(), 18u);
        for (size_t k = 0; k < edges.size(); ++k) {
            EXPECT_LT(edges[k].A, edges[k].B);
            if (k > 0) {
                EXPECT_LE(Distances[edges[k - 1].A][edges[k - 1].B],
                          Distances[edges[k].A][edges[k].B]);
            }
        }
        for (int perm = 0; perm < 5; ++perm) {
            std::shuffle(pts.begin(), pts.end(), rng);
            solve(pts);
            // Compares 10 bytes of the extended long double, so shuffled input must give exactly
            // the same bits, not just a close value.
            EXPECT_EQ(std::memcmp(&first, &ResultLength, 10), 0); // all 80 bits
        }
    }
}

TEST_F(SolverFixture, FarCoordinatesAreComputedWithoutOverflow) {
    // 50000 squared overflows 32 bits; the wider squares keep it exact.
    solve({{0, 0}, {50000, 0}});
    EXPECT_EQ(ResultLength, 50000.0L);
    // Lengths from the sentinel up are never taken: the tree step ends with its failure value.
    solve({{-2000000000, 0}, {2000000000, 0}});
    EXPECT_EQ(Distances[1][2], 4000000000.0L);
    EXPECT_EQ(ResultLength, 1000000.0L);
}

namespace {
// A pump that runs a second calculation, as an event handled during the first one might.
void nestedPump() {
    static const TPointPair other[] = {{13, 13}, {429, 429}, {13, 429}, {429, 13}};
    // Cleared so that the nested SolvePoints does not call this pump again, then restored for the
    // outer run's later calls.
    MessagePump = nullptr;
    SolvePoints(other, 4, 2);
    MessagePump = &nestedPump;
}
} // namespace

TEST_F(SolverFixture, ACalculationRunFromThePumpDoesNotSpoilTheOuterOne) {
    MessagePump = &nestedPump;
    auto edges = solve({{13, 13}, {52, 65}, {65, 52}});
    EXPECT_EQ(edges, (std::vector<TEdge>{{2, 3}, {1, 3}}));
    EXPECT_EQ(ResultLength, 65.0L + std::sqrt(338.0L));
}
