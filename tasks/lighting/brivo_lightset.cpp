/*
 * Stores and reads a set of lights in a name-value store; the reader checks each stored point
 * against a W by H field and a blocked test, and the plan overload takes both from a TPlan.
 */
#include "brivo_lightset.h"

#include <algorithm>
#include <unordered_set>

#include "brivo_plan.h"

void WriteLightSet(TNameValueTree& Store, const std::vector<TLightPos>& Lights) {
    Store.WriteInteger("vertices", static_cast<int32_t>(Lights.size()), 0);
    for (size_t I = 0; I < Lights.size(); ++I) {
        Store.WriteInteger("x", Lights[I].X, static_cast<int32_t>(I));
        Store.WriteInteger("y", Lights[I].Y, static_cast<int32_t>(I));
    }
}

TLightSet ReadLightSet(const TNameValueTree& Store, int32_t W, int32_t H,
                       const std::function<bool(int32_t, int32_t)>& IsBlocked) {
    TLightSet Set;
    const int32_t N = Store.ReadInteger("vertices", -1, 0);
    if (N == -1) return Set;
    Set.Present = true;
    if (W < 0 || H < 0) return Set;
    // Lattice points run 0..W by 0..H, so W = 3, H = 2 gives 4 * 3 = 12 points. The sum is kept in
    // 64 bits so that large sizes cannot overflow.
    const int64_t Columns = int64_t(W) + 1, Points = Columns * (int64_t(H) + 1);
    const int64_t Count = std::min<int64_t>(N, Points);
    std::unordered_set<int64_t> Taken; // as many as were accepted, whatever the field's size
    for (int32_t I = 0; I < Count; ++I) {
        const int32_t Row = Store.ReadInteger("y", 0, I);
        const int32_t Column = Store.ReadInteger("x", 0, I);
        if (Column < 0 || Column > W || Row < 0 || Row > H) continue;
        if (IsBlocked && IsBlocked(Column, Row)) continue;
        // Row * Columns + Column is distinct for each point because Column never exceeds W, which
        // is less than Columns. With Columns = 4, column 2 of row 1 gives key 6.
        if (!Taken.insert(Row * Columns + Column).second) continue;
        Set.Lights.push_back({Column, Row});
    }
    return Set;
}

TLightSet ReadLightSet(const TNameValueTree& Store, const TPlan& Plan) {
    return ReadLightSet(Store, Plan.Width(), Plan.Height(),
                        [&](int32_t I, int32_t J) { return Plan.IsBlocked(I, J); });
}
