#include "points.h"

#include <cmath>

#include "main.h"

int32_t SnapToGrid(int32_t V, int32_t Extent) {
    if (Extent < 13) return 13; // no node fits: the rule would never end
    // n = V / 13 rounded half to even (no tie can occur for an integer, as 13 is odd).
    const long double n = std::nearbyint(static_cast<long double>(V) / 13.0L);
    int64_t b = 13 * int64_t(n);
    if (b < 13) b = 13;
    if (b > Extent) return SnapToGrid(Extent - 13, Extent);
    return int32_t(b);
}

int32_t SnapToGridX(int32_t X) {
    return SnapToGrid(X, frmKesta->ImgView->width());
}
int32_t SnapToGridY(int32_t Y) {
    return SnapToGrid(Y, frmKesta->ImgView->height());
}

TPoint::TPoint() : FBackground(std::make_unique<TBitmap32>()) {}

TPoint::TPoint(TBitmapLayer*, int32_t X, int32_t Y, int32_t ImageIndex)
    : FOwnImage(std::make_unique<TBitmap32>()), FBackground(std::make_unique<TBitmap32>()) {
    FOwnImage->Assign(*frmKesta->imlPoints->Bitmap(ImageIndex));
    FImage = FOwnImage.get();
    FBackground->SetSize(FImage->Width(), FImage->Height());
    FImageIndex = ImageIndex;
    SetPosition(nullptr, X, Y);
}

TPoint::~TPoint() = default;

void TPoint::SetPosition(TBitmapLayer* Layer, int32_t X, int32_t Y) {
    FX = X;
    FY = Y;
    if (Layer && FImage && (FBackground->Width() == 0 || FBackground->Height() == 0))
        FBackground->SetSize(FImage->Width(), FImage->Height());
}

void TPoint::SetImage(int32_t Index) {
    FOwnImage.reset();
    FImage = frmKesta->imlPoints->Bitmap(Index);
    FImageIndex = Index;
}

void TPoint::DrawTo(TBitmap32& Bitmap) const {
    if (!FImage || FImage->Empty()) return;
    FImage->DrawTo(Bitmap, FX - FImage->Width() / 2, FY - FImage->Height() / 2);
}

void TPointsContainer::Add(std::unique_ptr<TPoint> Point) {
    FItems.push_back(std::move(Point));
}

void TPointsContainer::DeleteAt(int32_t X, int32_t Y) {
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if ((*it)->GetX() == X && (*it)->GetY() == Y) {
            FItems.erase(it);
            return;
        }
    }
}

int32_t TPointsContainer::IndexAt(TGridNode P) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (SnapToGridX(FItems[i]->GetX()) == P.X && SnapToGridY(FItems[i]->GetY()) == P.Y)
            return i;
    return -1;
}

bool TPointsContainer::HasDuplicates() const {
    int pairs = 0;
    for (int32_t i = 0; i < Count(); ++i)
        for (int32_t j = 0; j < Count(); ++j)
            if (i != j && SnapToGridX(FItems[i]->GetX()) == SnapToGridX(FItems[j]->GetX()) &&
                SnapToGridY(FItems[i]->GetY()) == SnapToGridY(FItems[j]->GetY()))
                ++pairs;
    return pairs > 1;
}

void TPointsContainer::DrawAll(TBitmap32& Bitmap) const {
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

void TPointsContainer::RestoreDragged() {
    if (TPoint* p = GetPoint(DragIndex)) p->SetPosition(nullptr, DragOrigX, DragOrigY);
}

void TPointsContainer::CopyToForm() const {
    const int32_t n = std::min<int32_t>(Count(), BlackBox::MaxPoints);
    for (int32_t k = 1; k <= n; ++k)
        frmKesta->FCurPoints[k] = {FItems[k - 1]->GetX(), FItems[k - 1]->GetY()};
}

TPoint* TPointsContainer::GetPoint(int32_t Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FItems[Index].get();
}
