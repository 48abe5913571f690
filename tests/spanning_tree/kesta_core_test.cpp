// Points and snapping, the field's drawing, the record and the solution check on a real window.
#include <QLabel>
#include <QPushButton>
#include <set>

#include "kesta_fixture.h"

namespace {
constexpr TColor32 Grid = 0x99416013;
constexpr TColor32 Tree = 0x99787878;
} // namespace

TEST_F(KestaTest, SnappingOnTheFieldView) {
    start();
    ASSERT_EQ(form->ImgView->width(), 440);
    ASSERT_EQ(form->ImgView->height(), 440);
    const std::pair<int, int> cases[] = {{-100, 13}, {0, 13},    {6, 13},    {19, 13},
                                         {20, 26},   {26, 26},   {32, 26},   {33, 39},
                                         {429, 429}, {435, 429}, {436, 429}, {1000, 429}};
    for (auto [in, out] : cases) {
        EXPECT_EQ(SnapToGridX(in, form->ImgView->width()), out) << in;
        EXPECT_EQ(SnapToGridY(in, form->ImgView->height()), out) << in;
    }
    EXPECT_EQ(SnapToGrid(436, 440), 429); // 442 lies outside: the rule runs again on 427
    EXPECT_EQ(SnapToGrid(1000, 100), 91);
}

TEST_F(KestaTest, PointContainerSearchesAndDrawing) {
    start();
    TPointsContainer& c = *form->FPoints;
    EXPECT_EQ(c.IndexAt({26, 26}, 440, 440), -1);
    EXPECT_FALSE(c.HasDuplicates(440, 440));
    form->FCurPoints[1] = {99, 99};
    c.CopyToForm(form->FCurPoints); // empty: nothing copied
    EXPECT_EQ(form->FCurPoints[1], (BlackBox::TPointPair{99, 99}));

    placePoints({{26, 26}, {52, 52}, {26, 26}});
    EXPECT_EQ(c.IndexAt({26, 26}, 440, 440), 0);
    EXPECT_EQ(c.IndexAt({52, 52}, 440, 440), 1);
    EXPECT_TRUE(c.HasDuplicates(440, 440));
    EXPECT_EQ(c.GetPoint(c.Count()), nullptr);
    EXPECT_EQ(c.GetPoint(-1), nullptr);

    TPoint* third = c.GetPoint(2);
    c.DeleteAt(26, 26); // the first of the two
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.GetPoint(1), third);
    EXPECT_FALSE(c.HasDuplicates(440, 440));
    c.DeleteAt(27, 26); // no exact match
    EXPECT_EQ(c.Count(), 2);
    c.CopyToForm(form->FCurPoints);
    EXPECT_EQ(form->FCurPoints[1], (BlackBox::TPointPair{52, 52}));
    EXPECT_EQ(form->FCurPoints[2], (BlackBox::TPointPair{26, 26}));

    // A 13 by 13 sprite at (13, 13) covers pixels 7 to 19; its key colour is left out.
    TBitmap32 target(40, 40);
    target.Clear(0xFF123456);
    TPoint p(nullptr, 13, 13, picPoint, *form->imlPoints);
    p.DrawTo(target);
    const TBitmap32& pic = *form->imlPoints->Bitmap(picPoint);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 7 && x <= 19 && y >= 7 && y <= 19;
            const TColor32 src = inside ? pic.Pixel(x - 7, y - 7) : 0;
            const TColor32 expect = inside && src != 0xFFFFFFFF ? src : 0xFF123456;
            ASSERT_EQ(target.Pixel(x, y), expect) << x << "," << y;
        }

    // DrawAll leaves out the dragged point.
    TBitmap32 a(440, 440), b(440, 440);
    a.Clear(0xFF000000);
    b.Clear(0xFF000000);
    c.DrawAll(a, 1);
    c.DrawAll(b, -1);
    EXPECT_EQ(a.Pixel(52, 52), pic.Pixel(6, 6));
    EXPECT_EQ(b.Pixel(52, 52), pic.Pixel(6, 6));
    EXPECT_EQ(a.Pixel(26, 26), 0xFF000000u);
    EXPECT_EQ(b.Pixel(26, 26), pic.Pixel(6, 6));
}

TEST_F(KestaTest, GridLinesAndLayerStack) {
    start();
    const TBitmap32& g = *form->FGridLayer->Bitmap();
    ASSERT_EQ(g.Width(), 440);
    std::set<int> lines;
    for (int k = 1; 13 * k < 440; ++k) {
        lines.insert(13 * k - 1);
        if (k % 4 == 1) lines.insert(13 * k - 2);
    }
    EXPECT_EQ(lines.size(), 33u + 9u);
    EXPECT_TRUE(lines.count(11) && lines.count(12) && lines.count(63) && lines.count(64) &&
                lines.count(428));
    for (int x = 0; x < 440; ++x) {
        const TColor32 expect = lines.count(x) ? Grid : 0x00FFFFFF;
        ASSERT_EQ(g.Pixel(x, 5), expect) << x; // row 5 holds no horizontal line
        ASSERT_EQ(g.Pixel(5, x), expect) << x;
    }
    EXPECT_EQ(g.Pixel(13, 13), 0x00FFFFFFu); // never on a node's own coordinate
    EXPECT_EQ(g.MasterAlpha(), 153);

    // Result, grid, 18 hidden marker layers, points on top; the cursor point survives a rebuild.
    auto& layers = form->ImgView->Layers();
    ASSERT_EQ(layers.Count(), 21);
    EXPECT_EQ(layers.Items(0), form->FResultLayer);
    EXPECT_EQ(layers.Items(1), form->FGridLayer);
    EXPECT_EQ(layers.Items(20), form->FPointsLayer);
    TPoint* cursor = form->FCursorPoint.get();
    ASSERT_TRUE(form->ResetDesk(false));
    form->CreateLayers();
    EXPECT_EQ(form->FCursorPoint.get(), cursor);
    EXPECT_EQ(layers.Items(layers.Count() - 1), form->FPointsLayer);
    for (TRotLayer* m : form->FMarkerLayers)
        EXPECT_FALSE(m->Visible());
}

TEST_F(KestaTest, TreeBandsRingsAndOnePassFill) {
    start();
    const TBitmap32& bg = *form->imlPoints->Bitmap(picBackground);
    const TBitmap32* rp = form->FResultLayer->Bitmap();

    // Two points: one band 4 pixels wide with flat ends, a centre line and a ring at each end.
    placePoints({{65, 221}, {221, 221}});
    form->Recalculate(true, false);
    EXPECT_EQ(form->FCurLength, 156.0L);
    const TBitmap32& r = *rp;
    auto once = [&](int x, int y) { return color32::blend(Tree, bg.Pixel(x, y), 255); };
    EXPECT_EQ(r.Pixel(143, 219), once(143, 219));
    EXPECT_EQ(r.Pixel(143, 222), once(143, 222));
    EXPECT_EQ(r.Pixel(143, 218), bg.Pixel(143, 218));
    EXPECT_EQ(r.Pixel(143, 223), bg.Pixel(143, 223));
    EXPECT_LT(r.Pixel(143, 220) & 0xFF, once(143, 220) & 0xFF); // the centre line on top
    EXPECT_EQ(r.Pixel(61, 221), bg.Pixel(61, 221));             // flat end, beyond the ring
    EXPECT_EQ(r.Pixel(225, 221), bg.Pixel(225, 221));
    EXPECT_NE(r.Pixel(63, 221), bg.Pixel(63, 221)); // the ring around the point
    EXPECT_EQ(r.Pixel(59, 221), bg.Pixel(59, 221));

    // Nineteen points: away from the centre lines and the dots, no pixel is darker than one
    // full coat of the band colour, so overlapping bands were filled once.
    ASSERT_TRUE(form->ResetDesk(false));
    form->CreateLayers();
    placePoints(spread19());
    form->Recalculate(true, false);
    const TBitmap32& r19 = *form->FResultLayer->Bitmap();
    std::vector<std::pair<QPointF, QPointF>> segs;
    for (int k = 1; k <= 18; ++k) {
        auto e = form->FCurEdges[k];
        segs.push_back({QPointF(form->FCurPoints[e.A].X, form->FCurPoints[e.A].Y),
                        QPointF(form->FCurPoints[e.B].X, form->FCurPoints[e.B].Y)});
    }
    auto nearLineOrDot = [&](double px, double py) {
        for (int i = 1; i <= 19; ++i)
            if (std::hypot(px - form->FCurPoints[i].X, py - form->FCurPoints[i].Y) < 3.5)
                return true;
        for (auto& [a, b] : segs) {
            const QPointF d = b - a, p = QPointF(px, py) - a;
            const double t = std::clamp(
                (p.x() * d.x() + p.y() * d.y()) / (d.x() * d.x() + d.y() * d.y()), 0.0, 1.0);
            if (std::hypot(p.x() - t * d.x(), p.y() - t * d.y()) < 1.6) return true;
        }
        return false;
    };
    int banded = 0;
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 440; ++x) {
            if (nearLineOrDot(x + 0.5, y + 0.5)) continue;
            const TColor32 got = r19.Pixel(x, y), full = once(x, y);
            if (got != bg.Pixel(x, y)) ++banded;
            for (int shift : {0, 8, 16})
                ASSERT_GE(int((got >> shift) & 0xFF), int((full >> shift) & 0xFF) - 1)
                    << x << "," << y;
        }
    EXPECT_GT(banded, 1000);
}
