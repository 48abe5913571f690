/*
 * Reads and writes a store's point set and decides whether a new tree replaces the stored record;
 * DecideRecord relies on the counts ReadPointSet returns.
 */
#include "kesta_files.h"

TPointSet ReadPointSet(const TNameValueTree& Store, int32_t MaxCount) {
    TPointSet set;
    set.Count = Store.ReadInteger(KeyPointCount, 0, 0);
    set.Length = Store.ReadFloat(KeyPointLength, 0, 0);
    // A count outside 0..MaxCount, say 25 with MaxCount 19, comes back as read but with no
    // positions.
    if (set.Count < 0 || set.Count > MaxCount) return set;
    set.Points.reserve(std::size_t(set.Count));
    for (int32_t i = 1; i <= set.Count; ++i)
        set.Points.push_back(
            {Store.ReadInteger(KeyPointX, 0, i), Store.ReadInteger(KeyPointY, 0, i)});
    return set;
}

void WritePointSet(TNameValueTree& Store, std::span<const BlackBox::TPointPair> Points,
                   long double Length) {
    Store.WriteInteger(KeyPointCount, int32_t(Points.size()), 0);
    Store.WriteFloat(KeyPointLength, Length, 0);
    // Store indices start at 1, so Points[0] goes to index 1.
    for (std::size_t i = 0; i < Points.size(); ++i) {
        Store.WriteInteger(KeyPointX, Points[i].X, int32_t(i + 1));
        Store.WriteInteger(KeyPointY, Points[i].Y, int32_t(i + 1));
    }
}

TRecordDecision DecideRecord(const TNameValueTree& Store, const TPointSet& Stored, int32_t MaxCount,
                             long double Length, long double Best) {
    // Only a strictly longer tree replaces a valid record; an equal length does not.
    if (Stored.Count >= 1 && Stored.Count <= MaxCount) return {Length > Best, false};
    // Whatever the text of the count or the length, it was put there by something.
    const bool heldSomething = !Store.ReadString(KeyPointCount, "", 0).empty() ||
                               !Store.ReadString(KeyPointLength, "", 0).empty();
    // Any other count, such as 0, never blocks a new record.
    return {true, heldSomething};
}
