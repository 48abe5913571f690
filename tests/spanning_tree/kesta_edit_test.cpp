// The field's mouse rules without a window: what a press and a release do.
#include <gtest/gtest.h>

#include "spanning_tree/kesta_edit.h"

namespace {
// Short names keep each table row on one line.
constexpr TFieldButton L = TFieldButton::Left, R = TFieldButton::Right, M = TFieldButton::Middle;
}

TEST(FieldMouse, PressAddsRemovesOrPicksUpAndASecondButtonDuringADragDoesNothing) {
    // Each row gives the press inputs and the four expected flags; Changed is not listed because
    // it must be true exactly when add, remove or pick-up is set.
    const struct {
        const char* name;
        TFieldButton button;
        bool dragging;
        int32_t count;
        bool pointThere;
        bool ignored, add, remove, pickUp;
    } cases[] = {
        {"left on a free node", L, false, 0, false, false, true, false, true},
        {"left on a free node with 18", L, false, 18, false, false, true, false, true},
        {"left on a free node with 19", L, false, 19, false, false, false, false, false},
        {"left on a point", L, false, 3, true, false, false, false, true},
        {"left on a point with 19", L, false, 19, true, false, false, false, true},
        {"right on a point", R, false, 19, true, false, false, true, false},
        {"right on a free node", R, false, 3, false, false, false, false, false},
        {"middle on a point", M, false, 3, true, false, false, false, false},
        {"middle on a free node", M, false, 3, false, false, false, false, false},
        {"right on the dragged point", R, true, 3, true, true, false, false, false},
        {"right on a free node during a drag", R, true, 3, false, true, false, false, false},
        {"middle during a drag", M, true, 3, true, true, false, false, false},
        {"left during a drag", L, true, 3, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows show the rules: any press during a drag is ignored; left adds a point only
        // below 19 and picks up a point already on the node; right only removes an existing point;
        // middle does nothing.
        const TPressAction a = PressAction(c.button, c.dragging, c.count, c.pointThere);
        EXPECT_EQ(a.Ignored, c.ignored);
        EXPECT_EQ(a.Add, c.add);
        EXPECT_EQ(a.Remove, c.remove);
        EXPECT_EQ(a.PickUp, c.pickUp);
        EXPECT_EQ(a.Changed, c.add || c.remove || c.pickUp);
    }
}

TEST(FieldMouse, OnlyTheLeftReleaseEndsADragAndOnlyAfterItDoesTheChangeCount) {
    using A = TAfterRelease;
    // After is chosen only when a change happened and no drag is cut short: automatic
    // recalculation gives Recalculate, otherwise Autosave. Only a left release during a drag also
    // sets Drop.
    const struct {
        const char* name;
        TFieldButton button;
        bool dragging, changed, autoRecalc;
        bool ignored, drop;
        TAfterRelease after;
    } cases[] = {
        {"drop, automatic", L, true, true, true, false, true, A::Recalculate},
        {"drop, by hand", L, true, true, false, false, true, A::Autosave},
        {"right during a drag", R, true, true, true, true, false, A::Nothing},
        {"right during a drag, by hand", R, true, true, false, true, false, A::Nothing},
        {"middle during a drag", M, true, true, true, true, false, A::Nothing},
        {"right after a removal", R, false, true, true, false, false, A::Recalculate},
        {"right after a removal, by hand", R, false, true, false, false, false, A::Autosave},
        {"left without a change (19 points, free node)", L, false, false, true, false, false,
         A::Nothing},
        {"middle without a change", M, false, false, false, false, false, A::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A right or middle release during a drag comes back Ignored with After set to Nothing,
        // even though changed is true, so the drag stays open.
        const TReleaseAction a = ReleaseAction(c.button, c.dragging, c.changed, c.autoRecalc);
        EXPECT_EQ(a.Ignored, c.ignored);
        EXPECT_EQ(a.Drop, c.drop);
        EXPECT_EQ(a.After, c.after);
    }
}
