// Mouse editing of the lights and the hint: the plan's and the hint button's mouse events.
#include <QtGlobal>
#include <algorithm>
#include <vector>

#include "BrivoForm.h"
#include "brivo_hover.h"

namespace {

// Specks of dark floor too small to see black get a band 0.1 grid units to each side of
// their boundary, grown inwards and outwards alike, antialiased as the dark floor is.
constexpr TAntialiasMode HintAntialiasMode = am32times;
constexpr TBandStyle HintBand{.Delta = -6554,
                              .EdgeSharpness = 0.0f,
                              .FillMode = pfAlternate,
                              .AntialiasMode = HintAntialiasMode};
constexpr TColor32 HintDarkColor = 0xFF000000;
constexpr TColor32 HintSpeckColor = 0xFFFFFF00;

// Ends a drag as a refused drop does: a new light vanishes, a placed one goes back to its
// point, lit again with a fresh region.
void putBackDragged(TfrmBrivo& F) {
    TLight* light = F.FDragLight;
    F.FDragLight = nullptr;
    if (light == F.FNewLight.get()) {
        F.FNewLight.reset();
        return;
    }
    light->SetGridPos(light->FGridX, light->FGridY);
    light->SetSprite(F.FSpriteList->Bitmap(SpritePlaced));
    TLight::SetLit(light, true);
}

} // namespace

void TfrmBrivo::endHover(bool LightStays) {
    if (FHoverLight) {
        if (LightStays) FHoverLight->SetSprite(FSpriteList->Bitmap(SpritePlaced));
        FHoverLight = nullptr;
    } else if (FHoverX != -1 && FPreviewLight) {
        FPreviewLight->SetVisible(false);
    }
    FHoverX = -1;
    FHoverY = -1;
    FDropBlocked = false;
    if (FOverlayLayer) FOverlayLayer->Bitmap()->Clear(0x00000000);
}

void TfrmBrivo::ClearHover() {
    endHover(true);
}

THoverView TfrmBrivo::hoverViewAt(int32_t X, int32_t Y) const {
    std::vector<TLightPos> lights;
    lights.reserve(FLights.size());
    TDrag drag{FDragLight != nullptr, -1};
    for (const auto& light : FLights) {
        if (light.get() == FDragLight) drag.Index = int(lights.size());
        lights.push_back({light->FGridX, light->FGridY});
    }
    return HoverView(X, Y, lights, drag, FPlan);
}

void TfrmBrivo::checkMouseState() const {
#ifndef QT_NO_DEBUG
    Q_ASSERT(!FHoverLight || holdsLight(FHoverLight));
    Q_ASSERT(!FDragLight || FDragLight == FNewLight.get() || holdsLight(FDragLight));
    Q_ASSERT(!FNewLight || FDragLight == FNewLight.get());
    Q_ASSERT(!FHoverLight || FHoverLight != FDragLight);
    Q_ASSERT(FHoverX != -1 || !FHoverLight);
    Q_ASSERT(!FPreviewLight->FLayer->Visible() || (FHoverX != -1 && !FHoverLight));
#endif
}

void TfrmBrivo::imgFieldMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y, TCustomLayer*) {
    if (FDragLight) FDragLight->SetPixelPos(X, Y);
    int32_t gx = PixelToGridX(X), gy = PixelToGridY(Y);
    if (gx == -1 || gy == -1) gx = gy = -1;
    // Only a new lattice point costs anything beyond moving the dragged sprite.
    if (gx != FHoverX || gy != FHoverY) {
        ClearHover();
        if (gx != -1) {
            const THoverView view = hoverViewAt(gx, gy);
            FDropBlocked = view.DropRefused;
            TLight* shown =
                view.Light >= 0 ? FLights[size_t(view.Light)].get() : FPreviewLight.get();
            shown->SetSprite(FSpriteList->Bitmap(view.Sprite));
            if (view.Light >= 0) {
                if (view.Band) shown->ShowRegionOutline();
                FHoverLight = shown;
            } else {
                shown->SetGridPos(gx, gy);
                shown->SetVisible(true);
            }
        }
        FHoverX = gx;
        FHoverY = gy;
    }
    checkMouseState();
}

void TfrmBrivo::imgFieldMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift,
                                  int X, int Y, TCustomLayer* Layer) {
    if (Button == mbMiddle) return;
    // A press with no move before it (the first event after the window came up, a press
    // that a tablet sends straight away) acts on the point under it, not on a stale hover.
    imgFieldMouseMove(Sender, Shift, X, Y, Layer);
    if (FDragLight) {
        // A drag takes one light at a time: a right press calls it off and the light goes
        // back as after a refused drop; another left press changes nothing, and the next
        // release drops the light.
        if (Button == mbRight) {
            putBackDragged(*this);
            // The light may be back on the hovered point: show that point afresh.
            ClearHover();
            imgFieldMouseMove(Sender, Shift, X, Y, Layer);
            UpdateStats(true);
        }
        checkMouseState();
        return;
    }
    if (Button == mbRight) {
        if (!FHoverLight) return;
        TLight* doomed = FHoverLight;
        ForgetLights(doomed);
        // Out of the list first, so that its repaint leaves its region out.
        const auto it = std::find_if(FLights.begin(), FLights.end(),
                                     [doomed](const auto& L) { return L.get() == doomed; });
        if (it != FLights.end()) {
            std::unique_ptr<TLight> light = std::move(*it);
            FLights.erase(it);
            light.reset();
        }
        UpdateStats(true);
        checkMouseState();
        return;
    }
    if (FHoverLight) {
        FDragLight = FHoverLight;
    } else {
        FNewLight = std::make_unique<TLight>();
        FDragLight = FNewLight.get();
    }
    FDragLight->SetSprite(FSpriteList->Bitmap(SpriteDragged));
    FDragLight->SetPixelPos(X, Y);
    // Its old region keeps counting until the drop, so the autosave holds it at its old point.
    TLight::SetLit(FDragLight, false);
    FHoverLight = nullptr;
    FOverlayLayer->Bitmap()->Clear(0x00000000);
    UpdateStats(true);
    checkMouseState();
}

void TfrmBrivo::imgFieldMouseUp(QObject* Sender, TMouseButton, Qt::KeyboardModifiers Shift, int X,
                                int Y, TCustomLayer* Layer) {
    if (!FDragLight) return;
    // The drop is judged on the release point's own hover state, so a release that no move
    // announced can never put a light onto another one.
    imgFieldMouseMove(Sender, Shift, X, Y, Layer);
    const int32_t gx = PixelToGridX(X), gy = PixelToGridY(Y);
    if (hoverViewAt(gx, gy).DropRefused) {
        putBackDragged(*this);
        if (FHoverLight) {
            FHoverLight->SetSprite(FSpriteList->Bitmap(SpriteHighlighted));
            FHoverLight->ShowRegionOutline();
        }
    } else {
        TLight* light = FDragLight;
        if (light == FNewLight.get()) FLights.push_back(std::move(FNewLight));
        light->SetGridPos(gx, gy);
        light->SetSprite(FSpriteList->Bitmap(SpriteHighlighted));
        TLight::SetLit(light, true);
        ClearHover();
        light->ShowRegionOutline();
        FHoverLight = light;
        FHoverX = gx;
        FHoverY = gy;
        FDragLight = nullptr;
    }
    UpdateStats(true);
    checkMouseState();
}

void TfrmBrivo::imgFieldMouseLeave(QObject*) {
    ClearHover();
    checkMouseState();
}

void TfrmBrivo::btHintMouseDown(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int) {
    // The plan's floor less every cached region, lit or not, without the slivers of no area
    // that rounding leaves where regions meet; none when the floor counts as wholly lit.
    std::unique_ptr<TPolygon> dark = HintDarkFloor(FPlan, CachedRegions());
    if (dark->Contours().empty()) return;
    const long double darkArea = dark->Area();
    TPolygon32& shape = *dark->GetPolygon32();
    shape.Antialiased = true;
    shape.AntialiasMode = HintAntialiasMode;
    TBitmap32& overlay = *FOverlayLayer->Bitmap();
    const TColor32 outline = FVariant.HighlightColor;
    if (HintFillsDarkArea(darkArea)) {
        shape.Draw(overlay, outline, HintDarkColor, FGridTransform.get());
    } else {
        DrawBand(overlay, shape, HintBand, outline, HintSpeckColor, FGridTransform.get());
    }
}

void TfrmBrivo::btHintMouseUp(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int) {
    FOverlayLayer->Bitmap()->Clear(0x00000000);
}
