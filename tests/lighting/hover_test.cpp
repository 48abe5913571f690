// The mouse's rules on a small plan: what a lattice point under the mouse shows and whether a
// light dropped there goes back.
#include <gtest/gtest.h>

#include "lighting/brivo_hover.h"
#include "lighting/brivo_plan.h"
#include "lighting/brivo_variant.h"
#include "test_maps.h"

TEST(Hover, PointShowsWhatStandsThereAndRefusesDropsWhereNoLightMayStand) {
    // Points (0, 0), (1, 0), (0, 1) and (1, 1) are blocked; two lights share (3, 1).
    const TPlan Plan(ImageCellMap(imageFromRows({"XX..", "XX..", "...."}), FloorColor));
    // Index 0 and index 2 stand on the same point, so a hover there has to choose between them;
    // the cases expect the lower index, 0, unless light 0 is the one being dragged.
    const std::vector<TLightPos> Lights = {{3, 1}, {2, 2}, {3, 1}};
    // A drag's second value picks the dragged light by its index into Lights, with -1 for a light
    // not yet placed: dragging light 1 leaves its own point (2, 2) free, and dragging light 0
    // makes (3, 1) report light 2.
    const TDrag None, NewLight{true, -1}, First{true, 0}, Second{true, 1};
    const struct {
        const char* Name;
        int32_t X, Y;
        TDrag Drag;
        int Light, Sprite;
        bool Band, Refused;
    } Cases[] = {
        {"free point", 2, 1, None, -1, SpriteFree, false, false},
        {"free point on the border", 4, 0, None, -1, SpriteFree, false, false},
        {"blocked point", 1, 1, None, -1, SpriteRefused, false, true},
        {"blocked corner of the field", 0, 0, None, -1, SpriteRefused, false, true},
        {"beyond the field", 5, 1, None, -1, -1, false, true},
        {"no point", -1, -1, None, -1, -1, false, true},
        {"a light", 2, 2, None, 1, SpriteHighlighted, true, false},
        {"the first of two lights", 3, 1, None, 0, SpriteHighlighted, true, false},
        {"a light during a drag", 2, 2, NewLight, 1, SpriteRefused, false, true},
        {"the dragged light's own point", 2, 2, Second, -1, SpriteFree, false, false},
        {"the other light on the dragged one's point", 3, 1, First, 2, SpriteRefused, false, true},
        {"free point during a drag", 2, 1, First, -1, SpriteFree, false, false},
        {"blocked point during a drag", 1, 0, NewLight, -1, SpriteRefused, false, true},
    };
    // Plan is 4 by 3 cells, so lattice points run 0 to 4 across and 0 to 3 down; (5, 1) lies past
    // the edge and gets no sprite at all.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const THoverView View = HoverView(C.X, C.Y, Lights, C.Drag, Plan);
        EXPECT_EQ(View.Light, C.Light);
        EXPECT_EQ(View.Sprite, C.Sprite);
        EXPECT_EQ(View.Band, C.Band);
        EXPECT_EQ(View.DropRefused, C.Refused);
    }
}
