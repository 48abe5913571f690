/*
 * Decides what lattice point (X, Y) shows: the first light standing there, other than the dragged
 * one; from that light and the drag state, the sprite, the region band and whether a drop stays.
 * Outside the field, the defaults refuse a drop.
 */
#include "brivo_hover.h"

#include "brivo_plan.h"
#include "brivo_variant.h"

THoverView HoverView(int32_t X, int32_t Y, const std::vector<TLightPos>& Lights, TDrag Drag,
                     const TPlan& Plan) {
    THoverView View;
    if (!Plan.InField(X, Y)) return View;
    for (size_t I = 0; I < Lights.size(); ++I)
        if (!(Drag.Going && Drag.Index == int(I)) && Lights[I] == TLightPos{X, Y}) {
            View.Light = int(I);
            break;
        }
    if (View.Light == -1) {
        View.DropRefused = Plan.IsBlocked(X, Y);
        View.Sprite = View.DropRefused ? SpriteRefused : SpriteFree;
    } else if (Drag.Going) {
        View.Sprite = SpriteRefused;
    } else {
        View.Sprite = SpriteHighlighted;
        View.Band = true;
        View.DropRefused = false;
    }
    return View;
}
