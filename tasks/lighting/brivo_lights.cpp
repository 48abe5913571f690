// Lights: their sprites, their cached regions, and the lit layer they paint together.
#include <utility>
#include <vector>

#include "BrivoForm.h"

namespace {

// The region band: 0.05 grid units to each side of the boundary, one screen pixel in all,
// antialiased; regions fill even-odd, as every drawing polygon does.
constexpr TBandStyle RegionBand{
    .Delta = 3277, .EdgeSharpness = 1.0f, .FillMode = pfAlternate, .AntialiasMode = am32times};

// A light's layer lies in the one window's image: no light is made without the window.
TBitmapLayer* newLightLayer() {
    Q_ASSERT_X(frmBrivo, "TLight", "a light is made only while the window is there");
    return frmBrivo->CreateLayer(0, 0, 1, 1);
}

} // namespace

TLight::TLight() : FLayer(newLightLayer()) {
    FLayer->Bitmap()->SetDrawMode(dmBlend);
    FLayer->Bitmap()->Clear(0x00000000);
}

TLight::~TLight() {
    FLayer.reset();
    FRegion.reset();
    SetLit(this, false);
}

void TLight::SetSprite(TBitmap32* Sprite) {
    TBitmap32* bitmap = FLayer->Bitmap();
    const int w = Sprite ? Sprite->Width() : bitmap->Width();
    const int h = Sprite ? Sprite->Height() : bitmap->Height();
    if (Sprite) bitmap->SetSize(w, h);
    // Integer division truncates: a 26-pixel sprite sits 13 pixels left of the point.
    const int left = FPixelX - w / 2, top = FPixelY - h / 2;
    FLayer->SetLocation(FloatRect(float(left), float(top), float(left + w), float(top + h)));
    if (Sprite) Sprite->DrawTo(*bitmap, 0, 0);
}

void TLight::SetVisible(bool Visible) {
    FLayer->SetVisible(Visible);
}

void TLight::SetPixelPos(int32_t X, int32_t Y) {
    FPixelX = X;
    FPixelY = Y;
    SetSprite(nullptr);
}

void TLight::SetGridPos(int32_t GX, int32_t GY) {
    FGridX = GX;
    FGridY = GY;
    SetPixelPos(TfrmBrivo::GridToPixel(GX), TfrmBrivo::GridToPixel(GY));
}

// The lit layer is what clearing it and filling the region of every lit light of FLights in
// turn would give. The canvas keeps a count of regions per pixel, so only regions that come or
// go are painted; which ones those are follows the full repaint's rules.
void TLight::SetLit(TLight* Light, bool Lit) {
    TfrmBrivo* form = frmBrivo;
    if (Light) Light->FLit = Lit;
    if (!form || !form->FLitCanvas) return;
    TLitCanvas& canvas = *form->FLitCanvas;
    if (Light && (!Light->FLit || !form->holdsLight(Light))) canvas.Remove(Light);
    // Regions still to paint go on together (a whole loaded set at once); should a region
    // fail, those before it are painted all the same.
    std::vector<std::pair<const void*, const TPolygon32*>> fresh;
    const auto paintFresh = [&] {
        if (fresh.size() == 1)
            canvas.Add(fresh[0].first, *fresh[0].second);
        else if (!fresh.empty())
            canvas.AddAll(fresh);
    };
    int painted = 0;
    try {
        for (const auto& item : form->FLights) {
            TLight* L = item.get();
            if (!L->FLit) {
                canvas.Remove(L);
                continue;
            }
            if (L == Light && L->FRegion) {
                canvas.Remove(L);
                L->FRegion.reset();
            }
            if (!L->FRegion) {
                L->FRegion = form->FPlan.LitRegion(L->FGridX, L->FGridY);
                canvas.Remove(L);
            }
            if (!canvas.Contains(L)) fresh.emplace_back(L, L->FRegion->GetPolygon32());
            ++painted;
        }
    } catch (...) {
        paintFresh();
        throw;
    }
    paintFresh();
    // A region still painted for a light that left the list some other way: start afresh.
    if (canvas.RegionCount() != painted) {
        canvas.Clear();
        for (const auto& item : form->FLights)
            if (item->FLit && item->FRegion) canvas.Add(item.get(), *item->FRegion->GetPolygon32());
    }
}

void TLight::ShowRegionOutline() {
    TfrmBrivo* form = frmBrivo;
    if (!form || !FRegion) return;
    TBitmap32& overlay = *form->FOverlayLayer->Bitmap();
    overlay.Clear(0x00000000);
    const TColor32 color = form->Variant().HighlightColor;
    DrawBand(overlay, *FRegion->GetPolygon32(), RegionBand, color, color,
             form->FGridTransform.get());
}
