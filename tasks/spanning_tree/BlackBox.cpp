#include "BlackBox.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace BlackBox {

long double Distances[MaxPoints + 1][MaxPoints + 1];
TEdge SortedPairs[MaxPairs + 1];
TEdge ResultEdges[MaxPoints + 1];
long double ResultLength = 0;

void DefaultMessagePump() {}

TMessagePump MessagePump = &DefaultMessagePump;

namespace {
// Bumped by every call, so a call can tell that the pump ran another one over its tables.
uint64_t Generation = 0;
// Sort keys of the entries of SortedPairs: exact squares, or lengths where squares are too big.
uint64_t SquareKeys[MaxPairs + 1];
long double PairLengths[MaxPairs + 1];
// Squares beyond this make distinct squares' roots too close to stay apart in 80 bits.
constexpr uint64_t SquareKeyLimit = uint64_t(1) << 52;

// The root of the exact square sum. Field coordinates give the same squares as 32-bit integer
// arithmetic; far-apart coordinates, where 32 bits would overflow, are computed wider instead.
// Square receives the exact square, or SquareKeyLimit when it is too large to order by.
long double pairDistance(const TPointPair& p, const TPointPair& q, uint64_t& Square) {
    const uint64_t dx = uint64_t(std::llabs(int64_t(p.X) - q.X));
    const uint64_t dy = uint64_t(std::llabs(int64_t(p.Y) - q.Y));
    constexpr uint64_t exactLimit = 3037000499u; // both squares then sum below 2^64
    if (dx <= exactLimit && dy <= exactLimit) {
        const uint64_t s = dx * dx + dy * dy;
        Square = s < SquareKeyLimit ? s : SquareKeyLimit;
        return std::sqrt(static_cast<long double>(s));
    }
    Square = SquareKeyLimit;
    const long double x = dx, y = dy;
    return std::sqrt(x * x + y * y);
}

// The exchange sort, followed literally: the order it leaves among equal lengths decides which
// of several equally long pairs the tree takes. Keys ride along in a table of their own.
template <typename Key> void exchangeSort(Key* keys, int32_t M) {
    for (int32_t i = 1; i <= M - 1; ++i) {
        Key ki = keys[i];
        for (int32_t j = i + 1; j <= M; ++j) {
            const Key kj = keys[j];
            if (kj < ki) {
                std::swap(SortedPairs[i], SortedPairs[j]);
                keys[j] = ki;
                keys[i] = kj;
                ki = kj;
            }
        }
    }
}

} // namespace

void BuildDistances(const TPointPair* Points, int32_t N) {
    // Pairs in row order: (1, 2), (1, 3), ..., (N - 1, N).
    int32_t k = 1;
    bool ordered = true;
    for (int32_t i = 1; i <= N; ++i)
        for (int32_t j = i + 1; j <= N; ++j)
            SortedPairs[k++] = TEdge{i, j};
    // The square is symmetric (the rule uses |dx| and |dy|), so each pair is computed once.
    k = 1;
    for (int32_t i = 1; i <= N; ++i) {
        Distances[i][i] = 0;
        for (int32_t j = i + 1; j <= N; ++j) {
            uint64_t sq;
            Distances[i][j] = Distances[j][i] = pairDistance(Points[i - 1], Points[j - 1], sq);
            SquareKeys[k++] = sq;
            ordered = ordered && sq < SquareKeyLimit;
        }
    }
    // Below the limit the root is strictly increasing in the square, so comparing the exact
    // squares compares the lengths, and much faster than 80-bit reals.
    const int32_t M = N * (N - 1) / 2;
    if (ordered) {
        exchangeSort(SquareKeys, M);
    } else {
        for (int32_t p = 1; p <= M; ++p)
            PairLengths[p] = Distances[SortedPairs[p].A][SortedPairs[p].B];
        exchangeSort(PairLengths, M);
    }
}

bool BuildSpanningTree(int32_t N) {
    int32_t label[MaxPoints + 1];
    for (int32_t i = 1; i <= N; ++i)
        label[i] = i;
    const int32_t M = N * (N - 1) / 2;
    int32_t count = 0;
    int32_t k = 1;
    ResultLength = 0;
    while (count < N - 1) {
        long double w = NoResult;
        TEdge e;
        while (k <= M) {
            const TEdge p = SortedPairs[k++];
            if (Distances[p.A][p.B] < NoResult && label[p.A] != label[p.B]) {
                w = Distances[p.A][p.B];
                e = p;
                break;
            }
        }
        ResultLength += w;
        if (w == NoResult) return false;
        ResultEdges[++count] = e;
        const int32_t from = label[e.B];
        for (int32_t t = 1; t <= N; ++t)
            if (label[t] == from) label[t] = label[e.A];
    }
    return true;
}

void SolvePoints(const TPointPair* Points, int32_t N, int32_t Mode) {
    ResultLength = NoResult;
    const uint64_t mine = ++Generation;
    BuildDistances(Points, N);
    if (MessagePump) MessagePump();
    // A call made from inside the pump has rewritten the tables: rebuild ours.
    if (Generation != mine) {
        ResultLength = NoResult;
        BuildDistances(Points, N);
    }
    if (Mode == 2) BuildSpanningTree(N);
}

} // namespace BlackBox
