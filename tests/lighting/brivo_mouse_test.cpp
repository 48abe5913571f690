// Mouse editing of the lights and the hint, through mouse events on the real plan.
#include <QEvent>
#include <QPushButton>
#include <algorithm>
#include <set>

#include "brivo_fixture.h"
#include "full_cover.h"
#include "lighting/brivo_plan.h"
#include "test_maps.h"

namespace {

// Lattice points of a shipped map, found from its text so the tests follow the map.
enum class Spot { FreeA, FreeB, FreeC, Blocked, ThreeWalls, Border, Outside, Column615 };

struct Cells {
    std::vector<std::string> rows;
    bool wall(int i, int j) const {
        if (j < 0 || j >= int(rows.size()) || i < 0 || i >= int(rows[j].size())) return true;
        return rows[j][i] == 'X';
    }
    int walls(int i, int j) const {
        return wall(i - 1, j - 1) + wall(i, j - 1) + wall(i - 1, j) + wall(i, j);
    }
    int width() const { return int(rows[0].size()); }
    int height() const { return int(rows.size()); }
    // The n-th point (row by row) whose four cells hold Walls walls and that Accept takes.
    template <class F> TLightPos find(int Walls, int N, F Accept) const {
        for (int j = 0; j <= height(); ++j)
            for (int i = 0; i <= width(); ++i)
                if (walls(i, j) == Walls && Accept(i, j) && N-- == 0) return {i, j};
        ADD_FAILURE() << "no such point";
        return {-1, -1};
    }
};

TLightPos pointOf(int Variant, Spot S) {
    const Cells c{shippedMapRows(Variant)};
    const auto inside = [&](int i, int j) {
        return i > 0 && j > 0 && i < c.width() && j < c.height();
    };
    const auto onBorder = [&](int i, int j) { return !inside(i, j); };
    switch (S) {
    case Spot::FreeA:
        return c.find(0, 0, inside);
    case Spot::FreeB:
        return c.find(0, 40, inside);
    case Spot::FreeC:
        return c.find(0, 80, inside);
    case Spot::Blocked:
        return c.find(4, 0, inside);
    case Spot::ThreeWalls:
        return c.find(3, 0, inside);
    case Spot::Border:
        return c.find(3, 0, onBorder); // of the two cells inside the map around it, one is floor
    default:
        return {-1, -1};
    }
}

QPoint pixelOf(int Variant, Spot S) {
    if (S == Spot::Outside) return {3, 3};
    const TLightPos p = pointOf(Variant, S == Spot::Column615 ? Spot::FreeA : S);
    if (S == Spot::Column615) return {615, TfrmBrivo::GridToPixel(p.Y)};
    return {TfrmBrivo::GridToPixel(p.X), TfrmBrivo::GridToPixel(p.Y)};
}

// Which of the five sprites a light's layer shows, or -1.
int spriteOf(TfrmBrivo& F, const TLight& L) {
    for (int k = SpriteFree; k <= SpriteDragged; ++k)
        if (L.FLayer->Bitmap()->Image() == F.FSpriteList->Bitmap(k)->Image()) return k;
    return -1;
}

int drawnPixels(const TBitmap32& B) {
    int n = 0;
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            n += B.Pixel(x, y) != 0;
    return n;
}

} // namespace

class BrivoMouseTest : public BrivoTest {
protected:
    explicit BrivoMouseTest(int Variant = 1) : BrivoTest(Variant) {}

    TfrmBrivo& startWith(const std::vector<TLightPos>& Lights) {
        writeUserLights("Brivo.sav", Lights);
        return startBrivo();
    }
    QPoint at(Spot S) const { return pixelOf(variant, S); }
    TLightPos pos(Spot S) const { return pointOf(variant, S); }
    void move(QPoint P) { BrivoTest::move(P.x(), P.y()); }
    void press(QPoint P, Qt::MouseButton B = Qt::LeftButton) { BrivoTest::press(P.x(), P.y(), B); }
    void release(QPoint P, Qt::MouseButton B = Qt::LeftButton) {
        BrivoTest::release(P.x(), P.y(), B);
    }
    void leave() {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(form->imgField, &e);
    }
    // The lights that the autosave store holds in memory.
    std::vector<TLightPos> autosaved() const {
        return ReadLightSet(*form->FAutosaveStore, 1000, 1000, {}).Lights;
    }
    TLight* lightAt(TLightPos P) const {
        for (const auto& l : form->FLights)
            if (l->FGridX == P.X && l->FGridY == P.Y) return l.get();
        return nullptr;
    }
    // Every light at most once in the list and never left over outside it.
    void expectSoundState() const {
        std::set<std::pair<int, int>> points;
        for (const auto& l : form->FLights)
            EXPECT_TRUE(points.insert({l->FGridX, l->FGridY}).second) << "two lights on a point";
        EXPECT_EQ(form->FDragLight, nullptr);
        EXPECT_EQ(form->FNewLight, nullptr);
    }
};

// One press and release on the plan; a table of what it does to the lights.
struct Gesture {
    const char* name;
    int variant;
    std::vector<Spot> before;
    Qt::MouseButton button;
    Spot pressAt, releaseAt;
    std::vector<Spot> after;
    bool statsUpdated;
};

class BrivoGestureTest : public BrivoMouseTest, public ::testing::WithParamInterface<Gesture> {
protected:
    BrivoGestureTest() : BrivoMouseTest(GetParam().variant) {}
};

TEST_P(BrivoGestureTest, ChangesTheLightsAsAPlayerExpects) {
    const Gesture& g = GetParam();
    std::vector<TLightPos> before, after;
    for (Spot s : g.before)
        before.push_back(pos(s));
    for (Spot s : g.after)
        after.push_back(pos(s));
    TfrmBrivo& f = startWith(before);
    f.lbPoints->setText("?"); // only a statistics update writes it back

    press(at(g.pressAt), g.button);
    if (g.releaseAt != g.pressAt) move(at(g.releaseAt));
    release(at(g.releaseAt), g.button);

    EXPECT_EQ(lights(), after);
    EXPECT_EQ(autosaved(), g.statsUpdated ? after : before);
    EXPECT_EQ(f.lbPoints->text(), g.statsUpdated ? QString::number(after.size()) : "?");
    expectSoundState();
    for (const auto& l : f.FLights) {
        EXPECT_TRUE(l->FLit);
        ASSERT_TRUE(l->FRegion);
    }
}

using S = Spot;
INSTANTIATE_TEST_SUITE_P(
    Table, BrivoGestureTest,
    ::testing::Values(
        Gesture{"RightOnFreePoint",
                1,
                {S::FreeA},
                Qt::RightButton,
                S::FreeB,
                S::FreeB,
                {S::FreeA},
                false},
        Gesture{"RightOutside",
                1,
                {S::FreeA},
                Qt::RightButton,
                S::Outside,
                S::Outside,
                {S::FreeA},
                false},
        Gesture{"RightOnLight",
                1,
                {S::FreeA, S::FreeB},
                Qt::RightButton,
                S::FreeA,
                S::FreeA,
                {S::FreeB},
                true},
        Gesture{"MiddleOnLight",
                1,
                {S::FreeA},
                Qt::MiddleButton,
                S::FreeA,
                S::FreeB,
                {S::FreeA},
                false},
        Gesture{"ClickOnFreePoint", 1, {}, Qt::LeftButton, S::FreeA, S::FreeA, {S::FreeA}, true},
        Gesture{
            "ClickOnLight", 1, {S::FreeA}, Qt::LeftButton, S::FreeA, S::FreeA, {S::FreeA}, true},
        Gesture{"ClickOnBlocked", 1, {}, Qt::LeftButton, S::Blocked, S::Blocked, {}, true},
        Gesture{"ClickOutside", 1, {}, Qt::LeftButton, S::Outside, S::Outside, {}, true},
        Gesture{"DragOntoLight",
                1,
                {S::FreeA, S::FreeB},
                Qt::LeftButton,
                S::FreeA,
                S::FreeB,
                {S::FreeA, S::FreeB},
                true},
        Gesture{"DragOntoBlocked",
                2,
                {S::FreeA},
                Qt::LeftButton,
                S::FreeA,
                S::Blocked,
                {S::FreeA},
                true},
        Gesture{"DragOntoThreeWalls",
                1,
                {S::FreeA},
                Qt::LeftButton,
                S::FreeA,
                S::ThreeWalls,
                {S::ThreeWalls},
                true},
        Gesture{"DropOnBorder", 2, {}, Qt::LeftButton, S::FreeA, S::Border, {S::Border}, true},
        Gesture{"DragToColumn615",
                1,
                {S::FreeA},
                Qt::LeftButton,
                S::FreeA,
                S::Column615,
                {S::FreeA},
                true},
        Gesture{"NewLightToColumn615", 1, {}, Qt::LeftButton, S::FreeA, S::Column615, {}, true}),
    [](const auto& Info) { return std::string(Info.param.name); });

TEST_F(BrivoMouseTest, HoverShowsMarkerCrossAndHighlightAndLeavingClearsIt) {
    TfrmBrivo& f = startWith({pos(Spot::FreeA)});
    TLight& light = *f.FLights[0];
    TLight& marker = *f.FPreviewLight;

    move(at(Spot::FreeB));
    EXPECT_TRUE(marker.FLayer->Visible());
    EXPECT_EQ(spriteOf(f, marker), SpriteFree);
    EXPECT_EQ(marker.FGridX, pos(Spot::FreeB).X);
    EXPECT_EQ(marker.FGridY, pos(Spot::FreeB).Y);
    EXPECT_FALSE(f.FDropBlocked);
    EXPECT_EQ(f.FHoverLight, nullptr);

    move(at(Spot::Blocked));
    EXPECT_TRUE(marker.FLayer->Visible());
    EXPECT_EQ(spriteOf(f, marker), SpriteRefused);
    EXPECT_TRUE(f.FDropBlocked);

    // A few pixels further on the same point: nothing changes.
    move(at(Spot::FreeA) + QPoint(3, -2));
    EXPECT_EQ(f.FHoverLight, &light);
    EXPECT_FALSE(marker.FLayer->Visible());
    EXPECT_FALSE(f.FDropBlocked);
    EXPECT_EQ(spriteOf(f, light), SpriteHighlighted);
    const QImage band = f.FOverlayLayer->Bitmap()->Image().copy();
    EXPECT_GT(drawnPixels(*f.FOverlayLayer->Bitmap()), 200);
    move(at(Spot::FreeA));
    EXPECT_EQ(f.FOverlayLayer->Bitmap()->Image(), band);

    leave();
    EXPECT_EQ(f.FHoverLight, nullptr);
    EXPECT_EQ(f.FHoverX, -1);
    EXPECT_EQ(f.FHoverY, -1);
    EXPECT_EQ(spriteOf(f, light), SpritePlaced);
    EXPECT_EQ(drawnPixels(*f.FOverlayLayer->Bitmap()), 0);

    move(at(Spot::Blocked));
    move(at(Spot::Outside));
    EXPECT_FALSE(marker.FLayer->Visible());
    EXPECT_EQ(f.FHoverX, -1);
}

TEST_F(BrivoMouseTest, DragShowsCrossesKeepsTheOldPointSavedAndDropsHighlighted) {
    const TLightPos a = pos(Spot::FreeA), b = pos(Spot::FreeB), c = pos(Spot::FreeC);
    TfrmBrivo& f = startWith({a, b});
    TLight& la = *f.FLights[0];
    TLight& lb = *f.FLights[1];
    const long double coverage = f.FCoverage;

    press(at(Spot::FreeA));
    EXPECT_EQ(f.FDragLight, &la);
    EXPECT_EQ(spriteOf(f, la), SpriteDragged);
    EXPECT_FALSE(la.FLit);
    EXPECT_EQ(autosaved(), (std::vector<TLightPos>{a, b}));
    EXPECT_EQ(f.FCoverage, coverage); // its old region counts until the drop
    EXPECT_EQ(drawnPixels(*f.FOverlayLayer->Bitmap()), 0);

    // The sprite follows the mouse; over the other light a cross.
    move(at(Spot::FreeB) + QPoint(2, 1));
    EXPECT_EQ(la.FPixelX, at(Spot::FreeB).x() + 2);
    EXPECT_EQ(la.FGridX, a.X);
    EXPECT_EQ(spriteOf(f, lb), SpriteRefused);
    EXPECT_TRUE(f.FDropBlocked);
    // Over its own point it is not in the way.
    move(at(Spot::FreeA));
    EXPECT_EQ(spriteOf(f, lb), SpritePlaced);
    EXPECT_FALSE(f.FDropBlocked);
    EXPECT_EQ(spriteOf(f, *f.FPreviewLight), SpriteFree);

    move(at(Spot::FreeC));
    release(at(Spot::FreeC));
    EXPECT_EQ(lights(), (std::vector<TLightPos>{c, b}));
    EXPECT_EQ(autosaved(), (std::vector<TLightPos>{c, b}));
    EXPECT_EQ(f.FHoverLight, &la);
    EXPECT_EQ(f.FHoverX, c.X);
    EXPECT_EQ(spriteOf(f, la), SpriteHighlighted);
    EXPECT_EQ(la.FPixelX, TfrmBrivo::GridToPixel(c.X));
    EXPECT_TRUE(la.FLit);
    EXPECT_FALSE(f.FPreviewLight->FLayer->Visible());
    EXPECT_GT(drawnPixels(*f.FOverlayLayer->Bitmap()), 200);
    expectSoundState();
}

TEST_F(BrivoMouseTest, RefusedDropOnALightPutsItBackAndHighlightsTheOther) {
    TfrmBrivo& f = startWith({pos(Spot::FreeA), pos(Spot::FreeB)});
    TLight& la = *f.FLights[0];
    TLight& lb = *f.FLights[1];
    press(at(Spot::FreeA));
    move(at(Spot::FreeB));
    release(at(Spot::FreeB));
    EXPECT_EQ(la.FPixelX, TfrmBrivo::GridToPixel(pos(Spot::FreeA).X));
    EXPECT_EQ(spriteOf(f, la), SpritePlaced);
    EXPECT_TRUE(la.FLit);
    EXPECT_EQ(spriteOf(f, lb), SpriteHighlighted);
    EXPECT_EQ(f.FHoverLight, &lb);
    EXPECT_GT(drawnPixels(*f.FOverlayLayer->Bitmap()), 200);
}

// A release that no move announced is judged where it happens.
TEST_F(BrivoMouseTest, ReleaseWithoutAMoveOntoALightIsRefused) {
    TfrmBrivo& f = startWith({pos(Spot::FreeB)});
    press(at(Spot::FreeA));
    QTest::mouseRelease(f.imgField, Qt::LeftButton, Qt::NoModifier, at(Spot::FreeB));
    EXPECT_EQ(lights(), (std::vector<TLightPos>{pos(Spot::FreeB)}));
    expectSoundState();
}

// During a drag a right press calls it off; a second left press or a middle press changes
// nothing and the next release drops the light.
TEST_F(BrivoMouseTest, PressesDuringADragNeverLoseOrDoubleALight) {
    const TLightPos a = pos(Spot::FreeA), b = pos(Spot::FreeB), c = pos(Spot::FreeC);
    TfrmBrivo& f = startWith({a, b});
    TLight& la = *f.FLights[0];

    // A placed light: the right press puts it back, removing nothing, even over another light.
    press(at(Spot::FreeA));
    move(at(Spot::FreeB));
    QTest::mousePress(f.imgField, Qt::RightButton, Qt::NoModifier, at(Spot::FreeB));
    EXPECT_EQ(lights(), (std::vector<TLightPos>{a, b}));
    EXPECT_EQ(f.FDragLight, nullptr);
    EXPECT_TRUE(la.FLit);
    EXPECT_EQ(spriteOf(f, la), SpritePlaced);
    EXPECT_EQ(spriteOf(f, *f.FLights[1]), SpriteHighlighted); // no drag: the light under it
    release(at(Spot::FreeB), Qt::RightButton);
    release(at(Spot::FreeB));
    EXPECT_EQ(lights(), (std::vector<TLightPos>{a, b}));
    expectSoundState();

    // Called off over its own point: back there, hovered and highlighted.
    press(at(Spot::FreeA));
    QTest::mousePress(f.imgField, Qt::RightButton, Qt::NoModifier, at(Spot::FreeA));
    EXPECT_EQ(f.FHoverLight, &la);
    EXPECT_EQ(spriteOf(f, la), SpriteHighlighted);
    EXPECT_FALSE(f.FPreviewLight->FLayer->Visible());
    release(at(Spot::FreeA), Qt::RightButton);
    release(at(Spot::FreeA));

    // A new light: the right press makes it vanish.
    press(at(Spot::FreeC));
    ASSERT_NE(f.FNewLight, nullptr);
    QTest::mousePress(f.imgField, Qt::RightButton, Qt::NoModifier, at(Spot::FreeC));
    EXPECT_EQ(f.FNewLight, nullptr);
    release(at(Spot::FreeC), Qt::RightButton);
    release(at(Spot::FreeC));
    EXPECT_EQ(lights(), (std::vector<TLightPos>{a, b}));
    EXPECT_EQ(autosaved(), (std::vector<TLightPos>{a, b}));
    expectSoundState();

    // A second left press (its release lost) and a middle press: the drag goes on.
    move(at(Spot::FreeC));
    f.imgFieldMouseDown(f.imgField, mbLeft, {}, at(Spot::FreeC).x(), at(Spot::FreeC).y(), nullptr);
    TLight* dragged = f.FDragLight;
    ASSERT_EQ(dragged, f.FNewLight.get());
    f.imgFieldMouseDown(f.imgField, mbLeft, {}, at(Spot::FreeC).x(), at(Spot::FreeC).y(), nullptr);
    QTest::mousePress(f.imgField, Qt::MiddleButton, Qt::NoModifier, at(Spot::FreeC));
    EXPECT_EQ(f.FDragLight, dragged);
    release(at(Spot::FreeC), Qt::MiddleButton); // a release of any button drops it
    EXPECT_EQ(lights(), (std::vector<TLightPos>{a, b, c}));
    EXPECT_EQ(f.FLights[2].get(), dragged);
    expectSoundState();
}

TEST_F(BrivoMouseTest, RemovedLightFreesItsPointForTheMarker) {
    TfrmBrivo& f = startWith({pos(Spot::FreeA)});
    press(at(Spot::FreeA), Qt::RightButton);
    release(at(Spot::FreeA), Qt::RightButton);
    EXPECT_TRUE(f.FLights.empty());
    EXPECT_EQ(f.FHoverX, -1);
    EXPECT_EQ(drawnPixels(*f.FOverlayLayer->Bitmap()), 0);
    EXPECT_EQ(drawnPixels(*f.FLitLayer->Bitmap()), 0);
    move(at(Spot::FreeA) + QPoint(1, 0));
    EXPECT_TRUE(f.FPreviewLight->FLayer->Visible());
    EXPECT_EQ(spriteOf(f, *f.FPreviewLight), SpriteFree);
}

// The hint on the overlay: nothing when all is lit, a black area with its outline, a yellow
// band around a speck.
class BrivoHintTest : public BrivoMouseTest, public ::testing::WithParamInterface<int> {
protected:
    BrivoHintTest() : BrivoMouseTest(GetParam()) {}

    // The floor less the square of side Size at the corner (X, Y): the region of one light.
    std::unique_ptr<TPolygon> floorWithout(long double X, long double Y, long double Size) {
        auto floor = FieldPolygon(MapWidth, MapHeight);
        for (const auto& o : form->FPlan.WallOutlines())
            floor->Clip(OpDifference, o.get());
        TPolygon hole;
        hole.AddPoint(X, Y);
        hole.AddPoint(X, Y + Size);
        hole.AddPoint(X + Size, Y + Size);
        hole.AddPoint(X + Size, Y);
        floor->Clip(OpDifference, &hole);
        return floor;
    }
    void holdHint() { QTest::mousePress(form->btHint, Qt::LeftButton); }
    void releaseHint() { QTest::mouseRelease(form->btHint, Qt::LeftButton); }
    TColor32 overlay(int X, int Y) const { return form->FOverlayLayer->Bitmap()->Pixel(X, Y); }
};
INSTANTIATE_TEST_SUITE_P(Variants, BrivoHintTest, ::testing::Values(1, 2));

TEST_P(BrivoHintTest, AllLitDrawsNothing) {
    startWith(FullCoverLights(variant));
    holdHint();
    EXPECT_EQ(drawnPixels(*form->FOverlayLayer->Bitmap()), 0);
    releaseHint();
}

// Its press and release reach the window through a filter, which Qt serves while the button is
// disabled too.
TEST_P(BrivoHintTest, ADisabledButtonShowsNoHint) {
    TfrmBrivo& f = startWith({pos(Spot::FreeB)}); // one light leaves dark floor
    f.btHint->setEnabled(false);
    holdHint();
    EXPECT_EQ(drawnPixels(*f.FOverlayLayer->Bitmap()), 0);
    releaseHint();
    f.btHint->setEnabled(true);
    holdHint();
    EXPECT_GT(drawnPixels(*f.FOverlayLayer->Bitmap()), 0);
    releaseHint();
    EXPECT_EQ(drawnPixels(*f.FOverlayLayer->Bitmap()), 0);
}

TEST_P(BrivoHintTest, DarkCellIsBlackWithItsOutline) {
    const TLightPos cellAt = pos(Spot::FreeA); // the cell to its lower right is floor
    TfrmBrivo& f = startWith({pos(Spot::FreeB)});
    f.FLights[0]->FRegion = floorWithout(cellAt.X, cellAt.Y, 1);
    holdHint();
    const int left = TfrmBrivo::GridToPixel(cellAt.X), top = TfrmBrivo::GridToPixel(cellAt.Y);
    const TColor32 highlight = table().HighlightColor & 0x00FFFFFFu;
    // Inside the cell black; the outline straddles its border, half on the cell's edge
    // pixels and half on the ring of pixels around it; nothing beyond.
    int outlined = 0;
    for (int y = top - 3; y < top + 13; ++y)
        for (int x = left - 3; x < left + 13; ++x) {
            const TColor32 p = overlay(x, y);
            const bool inner = x > left && x < left + 9 && y > top && y < top + 9;
            const bool ring = x >= left - 1 && x <= left + 10 && y >= top - 1 && y <= top + 10 &&
                              !(x >= left && x <= left + 9 && y >= top && y <= top + 9);
            if (inner) {
                EXPECT_EQ(p, 0xFF000000u) << x << "," << y;
            } else if (ring) {
                if (p != 0) {
                    EXPECT_EQ(p & 0x00FFFFFFu, highlight) << x << "," << y;
                }
                outlined += p != 0;
            } else if (!(x >= left && x <= left + 9 && y >= top && y <= top + 9)) {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
        }
    EXPECT_GE(outlined, 36);
    EXPECT_EQ(drawnPixels(*f.FOverlayLayer->Bitmap()), 12 * 12 - 4);
    releaseHint();
    EXPECT_EQ(drawnPixels(*f.FOverlayLayer->Bitmap()), 0);
}

TEST_P(BrivoHintTest, SpeckOfHalfACellIsMarkedByAYellowBand) {
    const TLightPos cellAt = pos(Spot::FreeA);
    TfrmBrivo& f = startWith({pos(Spot::FreeB)});
    // 0.7 by 0.7 is 0.49 square units.
    f.FLights[0]->FRegion = floorWithout(cellAt.X + 0.1L, cellAt.Y + 0.1L, 0.7L);
    holdHint();
    const int left = TfrmBrivo::GridToPixel(cellAt.X), top = TfrmBrivo::GridToPixel(cellAt.Y);
    int yellow = 0, black = 0, far = 0;
    const TBitmap32& b = *f.FOverlayLayer->Bitmap();
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor32 p = b.Pixel(x, y);
            if (p == 0) continue;
            const bool near = x >= left - 1 && x <= left + 10 && y >= top - 1 && y <= top + 10;
            far += !near;
            yellow += p == 0xFFFFFF00u;
            black += (p & 0x00FFFFFFu) == 0;
        }
    EXPECT_EQ(far, 0);
    EXPECT_GT(yellow, 0);
    EXPECT_EQ(black, 0);
    // The speck's middle is no part of the band.
    EXPECT_EQ(b.Pixel(left + 5, top + 5), 0u);
    releaseHint();
    EXPECT_EQ(drawnPixels(b), 0);
}

// Two regions of the first plan meet exactly along the line from the wall corner (11, 20) to
// (13, 23): the floor there is lit on both sides, and the hint draws no line through it, while
// the dark floor elsewhere is blacked out.
TEST_F(BrivoMouseTest, HintDrawsNoLineWhereTwoRegionsMeet) {
    TfrmBrivo& f = startWith({{7, 14}, {15, 26}});
    QTest::mousePress(f.btHint, Qt::LeftButton);
    const TBitmap32& b = *f.FOverlayLayer->Bitmap();
    for (int step = 2; step <= 8; ++step) {
        const int x = TfrmBrivo::GridToPixel(11) + 2 * step,
                  y = TfrmBrivo::GridToPixel(20) + 3 * step;
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(b.Pixel(x + dx, y), 0u) << x + dx << "," << y;
    }
    // Inside the dark floor below the lit one: black.
    EXPECT_EQ(b.Pixel(TfrmBrivo::GridToPixel(30) + 5, TfrmBrivo::GridToPixel(38) + 5), 0xFF000000u);
    QTest::mouseRelease(f.btHint, Qt::LeftButton);
}
