#include "kesta_edit.h"

#include "kesta_grid.h"

TPressAction PressAction(TFieldButton Button, bool Dragging, int32_t Count, bool PointThere) {
    TPressAction a;
    // The dragged point stays on the field until its drag ends.
    if (Dragging) {
        a.Ignored = true;
        return a;
    }
    const bool left = Button == TFieldButton::Left;
    if (left && Count <= MaxFieldPoints - 1) {
        a.Changed = true;
        a.Add = !PointThere;
    }
    if (Button == TFieldButton::Right && PointThere) {
        a.Changed = true;
        a.Remove = true;
    }
    if (left && (PointThere || a.Add)) {
        a.Changed = true;
        a.PickUp = true;
    }
    return a;
}

TReleaseAction ReleaseAction(TFieldButton Button, bool Dragging, bool PointsChanged,
                             bool AutoRecalc) {
    TReleaseAction a;
    // The point is still on its way: what the release of another button would compute or
    // store is not where the point will be dropped.
    if (Dragging && Button != TFieldButton::Left) {
        a.Ignored = true;
        return a;
    }
    a.Drop = Dragging;
    if (PointsChanged) a.After = AutoRecalc ? TAfterRelease::Recalculate : TAfterRelease::Autosave;
    return a;
}
