// The plan: coordinates, pictures and the four field layers.
#include "BrivoForm.h"
#include "brivo_plan.h"

namespace {

// Lattice lines over the floor: white at alpha 38, set without blending.
constexpr TColor32 LatticeColor = 0x26FFFFFF;

} // namespace

// Keeps each pixel's colour bits and replaces only its alpha byte, so Alpha 128 turns 0xFF336699
// into 0x80336699; Changed then tells the bitmap's users to repaint.
void TfrmBrivo::SetAlpha(TBitmap32& Bitmap, uint8_t Alpha) {
    const TColor32 a = TColor32(Alpha) << 24;
    for (int y = 0; y < Bitmap.Height(); ++y) {
        TColor32* row = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | a;
    }
    Bitmap.Changed();
}

int32_t TfrmBrivo::GridToPixel(int32_t I) {
    return ::GridToPixel(I);
}

int32_t TfrmBrivo::PixelToGridX(int32_t P) {
    return ::PixelToGridX(P, MapWidth);
}

int32_t TfrmBrivo::PixelToGridY(int32_t P) {
    return ::PixelToGridY(P, MapHeight);
}

void TfrmBrivo::FitToMap() {
    // Ten pixels per cell with one border cell on each side, so a 20 by 15 map gives a field of
    // 220 by 170 pixels.
    const int fieldW = 10 * (MapWidth + 2), fieldH = 10 * (MapHeight + 2);
    const int clientW = pnlControl->width() + fieldW;
    // The bottom buttons keep their distance to the panel's bottom edge.
    const int dy = fieldH - pnlControl->height();
    for (QWidget* w : {static_cast<QWidget*>(btClear), static_cast<QWidget*>(btLoad),
                       static_cast<QWidget*>(btSave)})
        w->move(w->x(), w->y() + dy);
    imgField->setGeometry(0, 0, fieldW, fieldH);
    pnlControl->setGeometry(fieldW, 0, pnlControl->width(), fieldH);
    setFixedClientSize(clientW, fieldH);
}

TBitmapLayer* TfrmBrivo::CreateLayer(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    TBitmapLayer* layer = imgField->Layers().Add<TBitmapLayer>();
    layer->Bitmap()->SetSize(Width, Height);
    layer->SetLocation(
        FloatRect(float(Left), float(Top), float(Left + Width), float(Top + Height)));
    layer->Bitmap()->SetDrawMode(dmBlend);
    return layer;
}

void TfrmBrivo::CreateLayers() {
    const int w = imgField->width(), h = imgField->height();
    // Layers stack in the order they are added, so the background is drawn first and the overlay
    // last. The walls and overlay layers start fully transparent.
    FBackgroundLayer = CreateLayer(0, 0, w, h);
    FLitLayer = CreateLayer(0, 0, w, h);
    FWallsLayer = CreateLayer(0, 0, w, h);
    FOverlayLayer = CreateLayer(0, 0, w, h);
    FWallsLayer->Bitmap()->Clear(0x00000000);
    FOverlayLayer->Bitmap()->Clear(0x00000000);

    TBitmap32& walls = *FWallsLayer->Bitmap();
    const int right = 10 * (MapWidth + 1), bottom = 10 * (MapHeight + 1);
    // Vertical lattice lines stand at x = 10, 20, … up to right and run from y = 10 to just above
    // bottom. The horizontal ones below mirror them.
    for (int i = 1; i <= MapWidth + 1; ++i)
        for (int y = 10; y < bottom; ++y)
            walls.SetPixelS(10 * i, y, LatticeColor);
    for (int j = 1; j <= MapHeight + 1; ++j)
        for (int x = 10; x < right; ++x)
            walls.SetPixelS(x, 10 * j, LatticeColor);
    walls.Changed();

    TBitmap32* dark = FMapList->Bitmap(MapDark);
    const TDrawMode mode = dark->DrawMode();
    // Drawn opaque, the dark map replaces the background's pixels rather than blending with them.
    // Its own draw mode is put back afterwards, since the picture list keeps that bitmap.
    dark->SetDrawMode(dmOpaque);
    dark->DrawTo(*FBackgroundLayer->Bitmap(), 0, 0);
    dark->SetDrawMode(mode);
}
