// What a press or a release of a mouse button does on the field: the mouse rules of editing the
// points without a window. The window looks up what stands on the node and applies the answer.
#pragma once

#include <cstdint>

enum class TFieldButton { Left, Right, Middle };

struct TPressAction {
    bool Ignored = false; // a second button while a point is dragged: nothing at all happens
    bool Add = false;     // a new point on the node
    bool Remove = false;  // the point on the node goes
    bool PickUp = false;  // the point on the node (a new one too) is dragged from here
    bool Changed = false; // the drawn tree goes stale
};

// A press of Button on a node where a point stands (PointThere) or not, with Count points on
// the field, while a point is dragged (Dragging) or not.
TPressAction PressAction(TFieldButton Button, bool Dragging, int32_t Count, bool PointThere);

enum class TAfterRelease {
    Nothing,
    Recalculate, // the tree of the changed points, with the record check
    Autosave,    // the changed points to the autosave store, and the recalculate button enabled
};

struct TReleaseAction {
    bool Ignored = false; // a second button while a point is dragged: nothing at all happens
    bool Drop = false;    // the dragged point is put down
    TAfterRelease After = TAfterRelease::Nothing;
};

// A release of Button while a point is dragged (Dragging) or not; PointsChanged: the points
// changed since the last recalculation or autosave; AutoRecalc: recalculation at every change.
// Only the left button's release ends a drag, so only it can act on the points the drag left.
TReleaseAction ReleaseAction(TFieldButton Button, bool Dragging, bool PointsChanged,
                             bool AutoRecalc);
