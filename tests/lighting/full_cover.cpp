/*
 * Builds and caches the plans of the shipped maps, turns light positions into lit regions, and
 * measures coverage as lit area against floor area. FindFullCover takes every open grid point as a
 * candidate light and greedily picks the region that lights the most still-dark floor until
 * coverage counts as full or no candidate adds any. It then drops picks that later ones made
 * needless. FullCoverLights hands back stored search results for the two shipped variants.
 */
#include "full_cover.h"

#include <cstdint>
#include <queue>
#include <stdexcept>

#include "lighting/brivo_coverage.h"
#include "test_maps.h"

// Each plan is built on the first call for its variant and kept for the life of the program. A
// variant other than 1 or 2 throws before any indexing. A missing image throws and leaves the slot
// empty, so a later call tries again.
const TPlan& shippedPlan(int Variant) {
    static std::unique_ptr<TPlan> Plans[2];
    if (Variant != 1 && Variant != 2) throw std::invalid_argument("no such variant");
    std::unique_ptr<TPlan>& P = Plans[Variant - 1];
    if (!P) {
        const QImage Image = shippedMap(Variant);
        if (Image.isNull()) throw std::runtime_error("shipped map missing");
        P = std::make_unique<TPlan>(ImageCellMap(Image, FloorColor));
    }
    return *P;
}

// One region per light, in the same order, so an index into the result is an index into Lights; a
// light given twice yields two equal regions.
TPolygonList RegionsOf(const TPlan& Plan, const std::vector<TLightPos>& Lights) {
    TPolygonList Regions;
    for (const TLightPos& L : Lights)
        Regions.push_back(Plan.LitRegion(L.X, L.Y));
    return Regions;
}

namespace {

// Without is a position in Chosen to leave out; passing SIZE_MAX leaves none out, since no
// position reaches it.
long double coverageOf(const TPlan& Plan, const TPolygonList& Regions,
                       const std::vector<size_t>& Chosen, size_t Without) {
    std::vector<const TPolygon*> Rs;
    for (size_t I = 0; I < Chosen.size(); ++I)
        if (I != Without) Rs.push_back(Regions[Chosen[I]].get());
    return CoveragePercent(LitArea(Rs), Plan.FloorArea());
}

} // namespace

long double CoverageOf(const TPlan& Plan, const std::vector<TLightPos>& Lights) {
    const TPolygonList Regions = RegionsOf(Plan, Lights);
    std::vector<const TPolygon*> Rs;
    for (const auto& R : Regions)
        Rs.push_back(R.get());
    return CoveragePercent(LitArea(Rs), Plan.FloorArea());
}

// Candidates run over 0..Width and 0..Height inclusive, and Regions shares their indices.
std::vector<TLightPos> FindFullCover(const TPlan& Plan) {
    std::vector<TLightPos> Candidates;
    for (int32_t X = 0; X <= Plan.Width(); ++X)
        for (int32_t Y = 0; Y <= Plan.Height(); ++Y)
            if (Plan.IsOpen(X, Y)) Candidates.push_back({X, Y});
    const TPolygonList Regions = RegionsOf(Plan, Candidates);

    // What is still dark: the field less the walls.
    auto Dark = FieldPolygon(Plan.Width(), Plan.Height());
    // Dark starts as the whole field minus the united obstacle rectangles and shrinks by each
    // chosen region.
    TPolygon Walls;
    std::vector<const TPolygon*> Rects;
    for (const auto& R : Plan.Obstacles())
        Rects.push_back(R.get());
    Walls.UniteWith(Rects);
    Dark->Clip(OpDifference, &Walls);

    // Lazy greedy: a region never lights more of the dark than it did before, so a gain
    // measured earlier bounds it; only the best bound is measured again.
    using TEntry = std::pair<long double, size_t>; // bound, and the lower index first
    // Ties on the bound rank the lower index higher, so it is popped first.
    auto Less = [](const TEntry& A, const TEntry& B) {
        return A.first < B.first || (A.first == B.first && A.second > B.second);
    };
    std::priority_queue<TEntry, std::vector<TEntry>, decltype(Less)> Queue(Less);
    for (size_t I = 0; I < Regions.size(); ++I)
        Queue.push({Regions[I]->Area(), I});
    std::vector<size_t> Chosen;
    while (!Queue.empty() && !IsFullCoverage(coverageOf(Plan, Regions, Chosen, SIZE_MAX))) {
        const auto [Bound, I] = Queue.top();
        Queue.pop();
        TPolygon Gain;
        Gain.Clip(OpUnion, Regions[I].get());
        Gain.Clip(OpIntersection, Dark.get());
        const long double G = Gain.Area();
        // A fresh gain below the next bound is queued again with that gain. Otherwise it beats
        // every other bound, all of which overestimate. For example, with bounds 10 and 8, a
        // popped gain of 6 goes back in as 6.
        if (!Queue.empty() && G < Queue.top().first) {
            Queue.push({G, I});
            continue;
        }
        // Leaving here returns a set that may not be full.
        if (G <= 0) break; // nothing lights what is left
        Chosen.push_back(I);
        Dark->Clip(OpDifference, Regions[I].get());
    }
    // Later lights may have made earlier ones needless.
    for (size_t K = Chosen.size(); K-- > 0;)
        if (IsFullCoverage(coverageOf(Plan, Regions, Chosen, K))) Chosen.erase(Chosen.begin() + K);
    // Chosen holds candidate indices, which map straight back to points.
    std::vector<TLightPos> Out;
    for (size_t I : Chosen)
        Out.push_back(Candidates[I]);
    return Out;
}

const std::vector<TLightPos>& FullCoverLights(int Variant) {
    // FindFullCover's answers for the shipped maps (a second or two each to find again).
    static const std::vector<TLightPos> Sets[2] = {
        {{32, 8},
         {7, 14},
         {54, 21},
         {23, 33},
         {37, 26},
         {6, 29},
         {50, 36},
         {33, 13},
         {51, 16},
         {14, 35},
         {3, 8},
         {22, 14},
         {50, 5},
         {15, 26},
         {26, 2},
         {42, 35},
         {16, 5},
         {2, 33}},
        {{17, 21}, {46, 13}, {2, 2},   {35, 18}, {16, 8}, {44, 31}, {58, 29}, {22, 29}, {56, 8},
         {33, 21}, {33, 37}, {12, 37}, {38, 10}, {8, 6},  {52, 22}, {22, 10}, {44, 2},  {48, 31},
         {37, 23}, {2, 23},  {2, 31},  {36, 31}, {30, 2}, {21, 14}, {23, 27}, {25, 8}}};
    // Same variant check as shippedPlan.
    if (Variant != 1 && Variant != 2) throw std::invalid_argument("no such variant");
    return Sets[Variant - 1];
}
