/*
 * Keeps the field's points, each with a position, a picture (its own copy or one shared from the
 * list), a background block and a visibility flag. The container owns the points in insertion
 * order, and an index is a position in that order. Deleting a point therefore shifts every later
 * index down by one. Lookups and the duplicate check compare snapped positions, while DeleteAt
 * compares exact ones.
 */
#include "points.h"

#include <algorithm>

// The background starts at zero size. A later SetPosition with a layer sizes it once a picture
// exists.
TPoint::TPoint() : FBackground(std::make_unique<TBitmap32>()) {}

TPoint::TPoint(TBitmapLayer*, int32_t X, int32_t Y, int32_t ImageIndex,
               const TBitmap32List& Pictures)
    : FOwnImage(std::make_unique<TBitmap32>()), FBackground(std::make_unique<TBitmap32>()) {
    // The point keeps its own copy of the picture, and the background is sized to match it.
    FOwnImage->Assign(*Pictures.Bitmap(ImageIndex));
    FImage = FOwnImage.get();
    FBackground->SetSize(FImage->Width(), FImage->Height());
    FImageIndex = ImageIndex;
    SetPosition(nullptr, X, Y);
}

TPoint::~TPoint() = default;

void TPoint::SetPosition(TBitmapLayer* Layer, int32_t X, int32_t Y) {
    FX = X;
    FY = Y;
    // This only fills a zero-sized background; one that already has a size is never resized.
    if (Layer && FImage && (FBackground->Width() == 0 || FBackground->Height() == 0))
        FBackground->SetSize(FImage->Width(), FImage->Height());
}

// The background keeps its old size even if the new picture's size differs.
void TPoint::SetImage(int32_t Index, const TBitmap32List& Pictures) {
    FOwnImage.reset();
    FImage = Pictures.Bitmap(Index);
    FImageIndex = Index;
}

void TPoint::DrawTo(TBitmap32& Bitmap) const {
    // FVisible is not checked here; DrawAll filters by visibility.
    if (!FImage || FImage->Empty()) return;
    FImage->DrawTo(Bitmap, FX - FImage->Width() / 2, FY - FImage->Height() / 2);
}

void TPointsContainer::Add(std::unique_ptr<TPoint> Point) {
    FItems.push_back(std::move(Point));
}

void TPointsContainer::DeleteAt(int32_t X, int32_t Y) {
    // The match is exact, not snapped. Nothing happens if no point matches, and the erased point
    // is freed.
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if ((*it)->GetX() == X && (*it)->GetY() == Y) {
            FItems.erase(it);
            return;
        }
    }
}

int32_t TPointsContainer::IndexAt(TGridNode P, int32_t Width, int32_t Height) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (SnapToGridX(FItems[i]->GetX(), Width) == P.X &&
            SnapToGridY(FItems[i]->GetY(), Height) == P.Y)
            return i;
    return -1;
}

bool TPointsContainer::HasDuplicates(int32_t Width, int32_t Height) const {
    // Ordered pairs are counted, so two points on one node give 2. With three points and two of
    // them sharing a node, pairs is 2, and the result is true.
    int pairs = 0;
    for (int32_t i = 0; i < Count(); ++i)
        for (int32_t j = 0; j < Count(); ++j)
            if (i != j &&
                SnapToGridX(FItems[i]->GetX(), Width) == SnapToGridX(FItems[j]->GetX(), Width) &&
                SnapToGridY(FItems[i]->GetY(), Height) == SnapToGridY(FItems[j]->GetY(), Height))
                ++pairs;
    return pairs > 1;
}

void TPointsContainer::DrawAll(TBitmap32& Bitmap, int32_t DragIndex) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (FItems[i]->GetVisible() && i != DragIndex) FItems[i]->DrawTo(Bitmap);
}

void TPointsContainer::SetVisible(int32_t Index, bool Visible) {
    if (Index == -1) {
        for (auto& p : FItems)
            p->SetVisible(Visible);
    } else if (TPoint* p = GetPoint(Index)) {
        p->SetVisible(Visible);
    }
}

void TPointsContainer::RestoreDragged(int32_t DragIndex, int32_t DragOrigX, int32_t DragOrigY) {
    if (TPoint* p = GetPoint(DragIndex)) p->SetPosition(nullptr, DragOrigX, DragOrigY);
}

void TPointsContainer::CopyToForm(TPointArray& Points) const {
    // Entry 0 and the entries after the nth keep their values. At most BlackBox::MaxPoints points
    // are copied.
    const int32_t n = std::min<int32_t>(Count(), BlackBox::MaxPoints);
    for (int32_t k = 1; k <= n; ++k)
        Points[k] = {FItems[k - 1]->GetX(), FItems[k - 1]->GetY()};
}

TPoint* TPointsContainer::GetPoint(int32_t Index) const {
    // Any out-of-range index, -1 included, gives nullptr.
    if (Index < 0 || Index >= Count()) return nullptr;
    return FItems[Index].get();
}
