// What the mouse over a lattice point shows, and whether a light dropped there stays: the
// mouse rules of the plan without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "brivo_lightset.h"

class TPlan;

// The light in the hand: none, a new one (not among the lights yet), or one of the lights.
struct TDrag {
    bool Going = false;
    int Index = -1; // which of the lights it is; -1 for a new light
};

struct THoverView {
    int Light = -1;    // the first light standing on the point other than the dragged one; -1 none
    int Sprite = -1;   // what that light shows, or the marker where none stands; -1 for nothing
    bool Band = false; // the light's region border is drawn
    // A light dropped there goes back: the point lies outside the field or is blocked, or a
    // drag goes on and another light stands there.
    bool DropRefused = true;
};

// The view of lattice point (X, Y) of Plan; Lights are the positions of the placed lights in
// their order.
THoverView HoverView(int32_t X, int32_t Y, const std::vector<TLightPos>& Lights, TDrag Drag,
                     const TPlan& Plan);
