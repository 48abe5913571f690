#include "kesta_files.h"

TPointSet ReadPointSet(const TNameValueTree& Store, int32_t MaxCount) {
    TPointSet set;
    set.Count = Store.ReadInteger(KeyPointCount, 0, 0);
    set.Length = Store.ReadFloat(KeyPointLength, 0, 0);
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
    for (std::size_t i = 0; i < Points.size(); ++i) {
        Store.WriteInteger(KeyPointX, Points[i].X, int32_t(i + 1));
        Store.WriteInteger(KeyPointY, Points[i].Y, int32_t(i + 1));
    }
}
