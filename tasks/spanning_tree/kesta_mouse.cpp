// Mouse editing of the field and the record label's link look.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "kesta_edit.h"
#include "main.h"

namespace {
// The record label's colour while the pointer is over it, after the button is released and after
// the pointer leaves; a press uses another colour.
constexpr QRgb HotLight = 0xFF0066CC;

// Left and right keep their side; every other button, the middle one included, counts as the
// middle one for the field.
TFieldButton fieldButton(TMouseButton Button) {
    switch (Button) {
    case mbLeft:
        return TFieldButton::Left;
    case mbRight:
        return TFieldButton::Right;
    default:
        return TFieldButton::Middle;
    }
}
} // namespace

// Both coordinates snap against the view's current size, so one pixel can give another node after
// the view is resized.
TGridNode TfrmKesta::nodeAt(int32_t X, int32_t Y) const {
    return {SnapToGridX(X, ImgView->width()), SnapToGridY(Y, ImgView->height())};
}

int32_t TfrmKesta::indexAt(TGridNode P) const {
    return FPoints->IndexAt(P, ImgView->width(), ImgView->height());
}

// Copies the cursor's saved background block back onto the points layer over the same rectangle
// drawAtCursor covers. It does nothing while the cursor point has no picture yet.
void TfrmKesta::eraseCursor() {
    const TBitmap32* pic = FCursorPoint->GetImage();
    if (!pic || !FPointsLayer) return;
    FCursorPoint->GetBackground()->DrawTo(*FPointsLayer->Bitmap(),
                                          FCursorPoint->GetX() - pic->Width() / 2,
                                          FCursorPoint->GetY() - pic->Height() / 2);
}

// Centres the picture on the cursor point, using the cursor's own picture size for the offset.
// With a 13 by 13 picture at (26, 26), it is drawn from (20, 20).
void TfrmKesta::drawAtCursor(int32_t Picture) {
    const TBitmap32* cursor = FCursorPoint->GetImage();
    if (!cursor || !FPointsLayer) return;
    imlPoints->Bitmap(Picture)->DrawTo(*FPointsLayer->Bitmap(),
                                       FCursorPoint->GetX() - cursor->Width() / 2,
                                       FCursorPoint->GetY() - cursor->Height() / 2);
}

// The dragged point (DragIndex) is left out here because the cursor shows it instead.
void TfrmKesta::redrawPoints() {
    if (FPoints && FPointsLayer) FPoints->DrawAll(*FPointsLayer->Bitmap(), DragIndex);
}

void TfrmKesta::hideMarkers() {
    for (TRotLayer* layer : FMarkerLayers)
        layer->SetVisible(false);
}

// The marker thread loses its permission before the markers are hidden. FCurLength 0 marks the
// shown result as stale.
void TfrmKesta::wipeTree() {
    FClimberAllowed = false;
    hideMarkers();
    FResultLayer->Bitmap()->Assign(*imlPoints->Bitmap(picBackground));
    FCurLength = 0;
    setCaption(lblCurrentLength, "/form/curLength", " -");
}

void TfrmKesta::LayerMouseDown(TCustomLayer*, TMouseButton Button, int X, int Y) {
    if (!FPoints) return;
    const TGridNode P = nodeAt(X, Y);
    // PressAction decides from the button, the drag state, the point count and whether a point
    // sits on the clicked node. The effects below then run in a fixed order: add, remove, pick up,
    // then wipe.
    const TPressAction act =
        PressAction(fieldButton(Button), FDragActive, FPoints->Count(), indexAt(P) >= 0);
    if (act.Ignored) return;

    if (act.Add) {
        FPoints->Add(std::make_unique<TPoint>(FPointsLayer, P.X, P.Y, picPoint, *imlPoints));
        FPointsChanged = true;
    }
    if (act.Remove) {
        // The index is looked up again here. DeleteAt removes by the point's exact position and
        // shifts the later indices down.
        TPoint* p = FPoints->GetPoint(indexAt(P));
        FPoints->DeleteAt(p->GetX(), p->GetY());
        eraseCursor();
        FPointsChanged = true;
    }
    if (act.PickUp) {
        const int32_t d = indexAt(P);
        FDragActive = true;
        DragIndex = d;
        // The drag origin is the snapped node, and a failed drop puts the point back there.
        DragOrigX = P.X;
        DragOrigY = P.Y;
        TPoint* p = FPoints->GetPoint(d);
        // The picked point is hidden so that only the cursor's dragged picture shows it while it
        // moves.
        p->SetVisible(false);
        eraseCursor();
        FCursorPoint->SetPosition(FPointsLayer, p->GetX(), p->GetY());
        drawAtCursor(picDragged);
        FPointsChanged = true;
    }
    // Any change to the points makes the drawn tree wrong, so it is cleared.
    if (act.Changed) wipeTree();
    redrawPoints();
    ImgView->Changed();
}

void TfrmKesta::LayerMouseUp(TCustomLayer*, TMouseButton Button, int X, int Y) {
    if (!FPoints) return;
    const TReleaseAction act =
        ReleaseAction(fieldButton(Button), FDragActive, FPointsChanged, chkAuto->isChecked());
    if (act.Ignored) return;
    if (act.Drop) {
        const TGridNode P = nodeAt(X, Y);
        // The point goes to the drop node first (the last move normally put it there); if that
        // node is taken, it goes back to where the drag began.
        if (TPoint* dragged = FPoints->GetPoint(DragIndex))
            dragged->SetPosition(FPointsLayer, P.X, P.Y);
        // If the drop node is already taken, the dragged point goes back to its origin.
        if (FPoints->HasDuplicates(ImgView->width(), ImgView->height())) {
            eraseCursor();
            FPoints->RestoreDragged(DragIndex, DragOrigX, DragOrigY);
        }
        // The drag state is cleared before the redraw, so DragIndex -1 excludes no point.
        FDragActive = false;
        DragIndex = -1;
        eraseCursor();
        redrawPoints();
        FPoints->SetVisible(-1, true);
    }
    LayerPaint(nullptr, *FPointsLayer->Bitmap());
    switch (act.After) {
    case TAfterRelease::Recalculate:
        // The flag is cleared before Recalculate, so a recalculation counts as having taken the
        // change.
        FPointsChanged = false;
        Recalculate(true, true);
        break;
    case TAfterRelease::Autosave:
        SaveAutosave();
        FPointsChanged = false;
        setReCalcEnabled(true);
        break;
    case TAfterRelease::Nothing:
        break;
    }
    if (ImgView) ImgView->Changed();
}

void TfrmKesta::ImgViewMouseMove(int X, int Y) {
    if (!FPoints || !FPointsLayer) return;
    const TGridNode P = nodeAt(X, Y);
    // Without a drag, the free-node cursor shows where a click would add a point. It shows only
    // while the field is below MaxFieldPoints.
    if (!FDragActive) {
        eraseCursor();
        FPoints->SetVisible(-1, true);
        redrawPoints();
        if (FPoints->Count() < MaxFieldPoints) {
            eraseCursor();
            if (indexAt(P) < 0) {
                FCursorPoint->SetPosition(FPointsLayer, P.X, P.Y);
                drawAtCursor(picCursor);
            }
        }
        const int32_t d = indexAt(P);
        // A point under the pointer is hidden, and the cursor picture is drawn in its place.
        if (d >= 0) {
            TPoint* p = FPoints->GetPoint(d);
            FPoints->SetVisible(d, false);
            eraseCursor();
            FCursorPoint->SetPosition(FPointsLayer, p->GetX(), p->GetY());
            drawAtCursor(picCursor);
            redrawPoints();
        }
    } else if (DragIndex >= 0) {
        const TBitmap32* cursor = FCursorPoint->GetImage();
        // Without a cursor picture the offsets use 13 by 13. An odd width trims 4, an even one
        // trims 2.
        const int cw = cursor ? cursor->Width() : 13, ch = cursor ? cursor->Height() : 13;
        const int k = cw % 2 == 1 ? 4 : 2;
        eraseCursor();
        int qx = std::max(X, 13), qy = std::max(Y, 13);
        // The cursor follows the raw pixel, clamped. For a view 400 wide and a 13-wide cursor, qx
        // stays within 13 to 389 (400 - 13 + 6 - 4).
        qx = std::min(qx, ImgView->width() - 13 + cw / 2 - k);
        qy = std::min(qy, ImgView->height() - 13 + ch / 2 - k);
        FCursorPoint->SetPosition(FPointsLayer, qx, qy);
        if (TPoint* dragged = FPoints->GetPoint(DragIndex)) {
            // The dragged point itself snaps to the node of the clamped pixel.
            const TGridNode node = nodeAt(qx, qy);
            dragged->SetPosition(FPointsLayer, node.X, node.Y);
        }
        drawAtCursor(picDragged);
        redrawPoints();
    }
    ImgView->Changed();
}

void TfrmKesta::ImgViewMouseLeave() {
    if (!FPoints || !FPointsLayer) return;
    eraseCursor();
    FPoints->SetVisible(-1, true);
    redrawPoints();
    LayerPaint(nullptr, *FPointsLayer->Bitmap());
    ImgView->Changed();
}

namespace {
// Only the Active and Inactive colour groups are set; the Disabled group keeps its colour.
void linkLook(QLabel* label, bool underline, QRgb colour) {
    QFont f = label->font();
    f.setUnderline(underline);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, QColor::fromRgba(colour));
    pal.setColor(QPalette::Inactive, QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(pal);
}
} // namespace

void TfrmKesta::lblRecordMouseDown() {
    linkLook(lblRecord, true, 0xFFFF0000);
}
void TfrmKesta::lblRecordMouseMove() {
    linkLook(lblRecord, true, HotLight);
}
void TfrmKesta::lblRecordMouseUp() {
    linkLook(lblRecord, false, HotLight);
}
void TfrmKesta::lblRecordMouseLeave() {
    linkLook(lblRecord, false, HotLight);
}
