// Polygon rasteriser: outlines, growing, fill rules, coverage, pattern fills, transformations.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "graphics/graphics.h"

namespace {

TFixedPoint fp(double X, double Y) {
    return {Fixed(X), Fixed(Y)};
}

// Antialiased, finest sampling, non-zero rule: how the field draws its tree.
void treeSettings(TPolygon32& P) {
    P.FillMode = pfWinding;
    P.Antialiased = true;
    P.AntialiasMode = am32times;
}

// Coverage of a pixel when an opaque black fill went onto a transparent bitmap.
int cov(const TBitmap32& B, int X, int Y) {
    return AlphaComponent(B.Pixel(X, Y));
}

// Grown outline of two-point contours, filled in one pass, as the tree's bands are drawn.
void drawBands(TBitmap32& B, std::initializer_list<std::pair<TFixedPoint, TFixedPoint>> Segs,
               TColor32 Color, TFixed Delta = 2 * FixedOne) {
    TPolygon32 work;
    treeSettings(work);
    for (auto [a, b] : Segs) {
        work.Add(a);
        work.Add(b);
        work.NewLine();
    }
    auto outline = work.Outline();
    auto grown = outline->Grow(Delta, 0.5f);
    treeSettings(*grown);
    grown->DrawFill(B, Color);
}

// Whether a point lies in the band of half width H around segment A-B with flat ends.
bool inBand(double X, double Y, double Ax, double Ay, double Bx, double By, double H) {
    const double dx = Bx - Ax, dy = By - Ay, len = std::hypot(dx, dy);
    const double t = ((X - Ax) * dx + (Y - Ay) * dy) / len;
    const double d = std::abs((X - Ax) * dy - (Y - Ay) * dx) / len;
    return t >= 0 && t <= len && d <= H;
}

} // namespace

TEST(Fixed, EachConversionHasItsRoundingAndBothSaturate) {
    const double half = 0.5 / 65536, oneAndHalf = 1.5 / 65536;
    const struct {
        double v;
        TFixed awayFromZero, toEven;
    } cases[] = {
        {half, 1, 0},
        {oneAndHalf, 2, 2},
        {-half, -1, 0},
        {-oneAndHalf, -2, -2},
        {2.75, 180224, 180224},
        {1e10, INT32_MAX, INT32_MAX},
        {-1e10, INT32_MIN, INT32_MIN},
        {std::nan(""), INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fixed(c.v), c.awayFromZero) << c.v;
        EXPECT_EQ(FixedTiesToEven(c.v), c.toEven) << c.v;
    }
}

TEST(Polygon32, OutlineGoesForwardThenBackward) {
    TPolygon32 p;
    p.Add(fp(1, 2));
    p.Add(fp(3, 4));
    p.Add(fp(5, 0));
    p.NewLine(); // an empty line contributes nothing
    auto o = p.Outline();
    ASSERT_EQ(o->Points.size(), 2u);
    EXPECT_EQ(o->Points[0], (std::vector{fp(1, 2), fp(3, 4), fp(5, 0)}));
    EXPECT_EQ(o->Points[1], (std::vector{fp(5, 0), fp(3, 4), fp(1, 2)}));

    p.Closed = false; // an open line becomes one line there and back
    o = p.Outline();
    ASSERT_EQ(o->Points.size(), 1u);
    EXPECT_EQ(o->Points[0], (std::vector{fp(1, 2), fp(3, 4), fp(5, 0), fp(3, 4)}));
}

TEST(Polygon32, GrowingATwoPointContourGivesOneFlatEndedRectangle) {
    TPolygon32 p;
    p.Add(FixedPoint(13, 13));
    p.Add(FixedPoint(65, 13));
    auto o = p.Outline();
    auto g = o->Grow(2 * FixedOne, 0.5f);
    ASSERT_EQ(g->Points.size(), 2u);
    // Both directions give the same corners in the same turning order.
    const std::vector rect{FixedPoint(13, 11), FixedPoint(13, 15), FixedPoint(65, 15),
                           FixedPoint(65, 11)};
    for (const auto& line : g->Points) {
        ASSERT_EQ(line.size(), 4u);
        size_t start = 0;
        while (start < 4 && line[start] != rect[0])
            ++start;
        ASSERT_LT(start, 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(line[(start + i) % 4], rect[i]);
    }
}

TEST(Polygon32, BandIsTwoPixelsToEachSideWithFlatEndsAtThePoints) {
    TBitmap32 b(80, 30);
    b.Clear(0);
    drawBands(b, {{FixedPoint(13, 13), FixedPoint(65, 13)}}, 0xFF000000);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool in = x >= 13 && x < 65 && y >= 11 && y < 15;
            EXPECT_EQ(cov(b, x, y), in ? 255 : 0) << x << "," << y;
        }

    // A slanted band: pixels wholly inside are full, pixels clear of it untouched.
    b.Clear(0);
    const double ax = 13, ay = 13, bx = 65, by = 39;
    drawBands(b, {{FixedPoint(13, 13), FixedPoint(65, 39)}}, 0xFF000000);
    int partial = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            int corners = 0;
            for (int c = 0; c < 4; ++c)
                corners += inBand(x + c % 2, y + c / 2, ax, ay, bx, by, 2);
            const bool nearBand = inBand(x + 0.5, y + 0.5, ax, ay, bx, by, 2.75) ||
                                  std::hypot(x + 0.5 - ax, y + 0.5 - ay) < 2.75 ||
                                  std::hypot(x + 0.5 - bx, y + 0.5 - by) < 2.75;
            if (corners == 4) {
                EXPECT_EQ(cov(b, x, y), 255) << x << "," << y;
            } else if (!nearBand) {
                EXPECT_EQ(cov(b, x, y), 0) << x << "," << y;
            } else {
                partial += cov(b, x, y) > 0 && cov(b, x, y) < 255;
            }
        }
    EXPECT_GT(partial, 20) << "the slanted edges are antialiased";
}

TEST(Polygon32, OverlappingBandsFilledInOnePassDoNotDarken) {
    TBitmap32 b(80, 80);
    b.Clear(0xFFFFFFFF);
    // Two edges sharing a point, and a third crossing both.
    drawBands(b,
              {{FixedPoint(13, 13), FixedPoint(65, 13)},
               {FixedPoint(13, 13), FixedPoint(13, 65)},
               {FixedPoint(5, 40), FixedPoint(70, 8)}},
              0x99787878);
    // 0x78 at alpha 0x99 over white: (120*153 + 255*102)/255 = 174 (0xAE).
    const TColor32 once = 0xFFAEAEAE;
    for (auto [x, y] : {std::pair{40, 12}, {12, 40}, {13, 13}, {14, 14}, {13, 14}, {14, 12}})
        EXPECT_EQ(b.Pixel(x, y), once) << x << "," << y;
    // The flat ends leave the square beyond the shared point alone (the dot covers it).
    for (auto [x, y] : {std::pair{40, 40}, {11, 11}, {12, 12}})
        EXPECT_EQ(b.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
    // Where the crossing edge meets the first one (near (61, 13)).
    int found = 0;
    for (int y = 10; y < 17; ++y)
        for (int x = 55; x < 68; ++x) {
            EXPECT_GE(GreenComponent(b.Pixel(x, y)), 0xAE) << x << "," << y;
            found += b.Pixel(x, y) == once;
        }
    EXPECT_GT(found, 10);
}

TEST(Polygon32, DotRingHasAnEmptyCentreUnderTheNonZeroRule) {
    // The field's dot: a 16-gon of radius 1.375 around a node, outlined and grown by 0.6875.
    auto ring = [](double cx, double cy) {
        TPolygon32 work;
        treeSettings(work);
        const long double r = 1.375L;
        for (int j = 0; j < 16; ++j) {
            const long double a = 2 * j * std::numbers::pi_v<long double> / 16;
            const float x = float(cx + r * std::sin(a)), y = float(cy + r * std::cos(a));
            work.Add({TFixed(std::nearbyint(x * 65536.0)), TFixed(std::nearbyint(y * 65536.0))});
        }
        work.NewLine();
        auto grown = work.Outline()->Grow(45056, 0.5f);
        treeSettings(*grown);
        return grown;
    };
    // Seen ten times larger, the shape itself: empty inside 0.66, full from 0.7 to 2.0.
    TBitmap32 big(60, 60);
    big.Clear(0);
    TAffineTransformation zoom;
    zoom.Scale(10, 10);
    ring(3, 3)->DrawFill(big, 0xFF000000, &zoom);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const double d = std::hypot(x + 0.5 - 30, y + 0.5 - 30) / 10;
            if (d < 0.58 || d > 2.15) {
                EXPECT_EQ(cov(big, x, y), 0) << x << "," << y;
            }
            if (d > 0.75 && d < 1.95) {
                EXPECT_EQ(cov(big, x, y), 255) << x << "," << y;
            }
        }
    EXPECT_EQ(cov(big, 30, 30), 0);

    // At field scale the four pixels at the node are only partly covered; a solid dot
    // (even-odd makes no difference here, a filled 16-gon would) covers them fully.
    TBitmap32 b(40, 40);
    b.Clear(0);
    ring(20, 20)->DrawFill(b, 0xFF000000);
    for (auto [x, y] : {std::pair{19, 19}, {20, 19}, {19, 20}, {20, 20}}) {
        EXPECT_GT(cov(b, x, y), 100);
        EXPECT_LT(cov(b, x, y), 220);
    }
    EXPECT_EQ(cov(b, 18, 20), 243);
    EXPECT_EQ(cov(b, 16, 20), 0);
    EXPECT_EQ(cov(b, 23, 20), 0);
}

TEST(Polygon32, HolesOfAnEvenOddPolygonStayEmpty) {
    // A region in grid units with a hole, drawn at 10 pixels a unit with a 10 pixel margin.
    TPolygon32 p; // even-odd and not antialiased by default
    for (auto [x, y] : {std::pair{0, 0}, {0, 4}, {4, 4}, {4, 0}})
        p.Add(FixedPoint(x, y));
    p.NewLine();
    for (auto [x, y] : {std::pair{1, 1}, {1, 2}, {2, 2}, {2, 1}})
        p.Add(FixedPoint(x, y));
    TAffineTransformation t;
    t.Scale(10, 10);
    t.Translate(10, 10);
    TBitmap32 b(60, 60);
    b.Clear(0);
    p.DrawFill(b, 0xFF112233, &t);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool outer = x >= 10 && x < 50 && y >= 10 && y < 50;
            const bool hole = x >= 20 && x < 30 && y >= 20 && y < 30;
            EXPECT_EQ(b.Pixel(x, y), outer && !hole ? 0xFF112233u : 0u) << x << "," << y;
        }
    // Under the non-zero rule the same-oriented hole is filled.
    p.FillMode = pfWinding;
    p.DrawFill(b, 0xFF445566, &t);
    EXPECT_EQ(b.Pixel(25, 25), 0xFF445566u);
}

TEST(Polygon32, RegionBandIsAboutOnePixelWide) {
    TPolygon32 region; // a square region from (1, 1) to (3, 3) in grid units
    for (auto [x, y] : {std::pair{1, 1}, {3, 1}, {3, 3}, {1, 3}})
        region.Add(FixedPoint(x, y));
    auto outline = region.Outline();
    auto band = outline->Grow(3277, 1.0f);
    band->Antialiased = true;
    band->AntialiasMode = am32times;
    TAffineTransformation t;
    t.Scale(10, 10);
    t.Translate(10, 10);
    TBitmap32 b(50, 50);
    b.Clear(0);
    band->DrawFill(b, 0xFFEB8D14, &t);
    // Across the left edge (x = 20 on screen) in the middle row: 19.5 to 20.5.
    EXPECT_NEAR(cov(b, 19, 30), 128, 3);
    EXPECT_NEAR(cov(b, 20, 30), 128, 3);
    for (int x : {17, 18, 21, 22, 25, 29, 30, 35})
        EXPECT_EQ(cov(b, x, 30), 0) << x;
    EXPECT_EQ(RedComponent(b.Pixel(19, 30)), 0xEB);
    // The corners are mitred: the band's outer corner pixel is covered a quarter.
    EXPECT_NEAR(cov(b, 19, 19), 64, 3);
}

TEST(Polygon32, BandOfTheDarkFloorHasNoNotchesAtItsCorners) {
    // The hint's band: grown by -0.1 units with sharpness 0, even-odd, 2 pixels wide.
    TPolygon32 speck; // a dark square from (1, 1) to (3, 3) in grid units
    for (auto [x, y] : {std::pair{1, 1}, {3, 1}, {3, 3}, {1, 3}})
        speck.Add(FixedPoint(x, y));
    speck.Antialiased = true;
    speck.AntialiasMode = am32times;
    auto band = speck.Outline()->Grow(-6554, 0);
    TAffineTransformation t;
    t.Scale(10, 10);
    t.Translate(10, 10);
    TBitmap32 b(50, 50);
    b.Clear(0);
    band->DrawFill(b, 0xFFFFFF00, &t);
    // Screen square 20..40; the band runs from 19 to 21 around it, corners included.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool inner = x >= 21 && x < 39 && y >= 21 && y < 39;
            const bool outer = x >= 19 && x < 41 && y >= 19 && y < 41;
            const bool corner = (x == 19 || x == 40) && (y == 19 || y == 40); // bevelled
            if (corner) continue;
            EXPECT_EQ(cov(b, x, y), outer && !inner ? 255 : 0) << x << "," << y;
        }
}

TEST(Polygon32, DrawnBandIsFilledAndOutlinedInItsTwoColours) {
    // A dark square from (1, 1) to (3, 3) in grid units, its band grown by -0.2 units, on a
    // screen of 10 pixels a unit: the band runs from 18 to 22 around the screen square 20..40.
    TPolygon32 speck;
    for (auto [x, y] : {std::pair{1, 1}, {3, 1}, {3, 3}, {1, 3}})
        speck.Add(FixedPoint(x, y));
    TAffineTransformation t;
    t.Scale(10, 10);
    t.Translate(10, 10);
    TBitmap32 b(50, 50);
    b.Clear(0);
    const TColor32 fill = 0xFFFFFF00, outline = 0xFFEB8D14;
    DrawBand(b, speck, TBandStyle{-13107, 0}, outline, fill, &t);
    // Across the left edge in the middle row: the fill inside, each of the band's edges a
    // pixel wide and half on each side of it, nothing beyond.
    EXPECT_EQ(b.Pixel(19, 30), fill);
    EXPECT_EQ(b.Pixel(20, 30), fill);
    for (int x : {17, 22}) {
        EXPECT_NEAR(cov(b, x, 30), 128, 3) << x;
        EXPECT_EQ(b.Pixel(x, 30) & 0xFFFFFF, outline & 0xFFFFFF) << x;
    }
    for (int x : {15, 16, 23, 24, 30})
        EXPECT_EQ(b.Pixel(x, 30), 0u) << x;
    // The band polygon itself: antialiased as the style says, the source unchanged.
    auto band = GrowBand(speck, TBandStyle{3277, 1.0f, pfWinding, am8times});
    EXPECT_TRUE(band->Antialiased);
    EXPECT_EQ(band->FillMode, pfWinding);
    EXPECT_EQ(band->AntialiasMode, am8times);
    EXPECT_EQ(band->Points.size(), 2u); // the square there and back
    EXPECT_FALSE(speck.Antialiased);
    EXPECT_EQ(speck.Points.size(), 1u);
}

TEST(Polygon32, EdgesDrawnThereAndBackAddUp) {
    TBitmap32 once(30, 10), twice(30, 10);
    once.Clear(0xFFFFFFFF);
    twice.Clear(0xFFFFFFFF);
    TPolygon32 p;
    p.Add(FixedPoint(5, 5));
    p.Add(FixedPoint(25, 5));
    p.Closed = false;
    p.DrawEdge(once, 0x80000000); // open: one segment
    p.Closed = true;
    p.DrawEdge(twice, 0x80000000); // closed two-point line: there and back
    // The line lies from y 4.5 to 5.5: not antialiased it takes row 5 (centre 5.5).
    EXPECT_EQ(once.Pixel(10, 5), 0xFF7F7F7Fu);
    EXPECT_EQ(once.Pixel(10, 4), 0xFFFFFFFFu);
    EXPECT_EQ(once.Pixel(10, 6), 0xFFFFFFFFu);
    EXPECT_EQ(twice.Pixel(10, 5), color32::blend(0x80000000, 0xFF7F7F7F, 255));
    EXPECT_EQ(once.Pixel(4, 5), 0xFFFFFFFFu);
    EXPECT_EQ(once.Pixel(5, 5), 0xFF7F7F7Fu);
    EXPECT_EQ(once.Pixel(24, 5), 0xFF7F7F7Fu);
    EXPECT_EQ(once.Pixel(25, 5), 0xFFFFFFFFu);

    // Draw: the fill and then its edges.
    TBitmap32 d(20, 20);
    d.Clear(0);
    TPolygon32 sq;
    for (auto [x, y] : {std::pair{5, 5}, {15, 5}, {15, 15}, {5, 15}})
        sq.Add(FixedPoint(x, y));
    sq.Draw(d, 0xFF00FF00, 0xFFFF0000);
    EXPECT_EQ(d.Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(d.Pixel(10, 5), 0xFF00FF00u);
    EXPECT_EQ(d.Pixel(5, 10), 0xFF00FF00u);
    EXPECT_EQ(d.Pixel(15, 10), 0xFF00FF00u);
    EXPECT_EQ(d.Pixel(10, 15), 0xFF00FF00u);
    EXPECT_EQ(d.Pixel(10, 4), 0u);
    EXPECT_EQ(d.Pixel(2, 2), 0u);
}

TEST(Polygon32, PatternIsTiledFromTheTargetOrigin) {
    TBitmap32 pat(3, 2);
    for (int i = 0; i < 6; ++i)
        pat.SetPixel(i % 3, i / 3, 0xFF000000 | TColor32(i + 1) * 0x10);
    pat.SetDrawMode(dmBlend);
    TBitmapPolygonFiller filler;
    filler.Pattern = &pat;
    TPolygon32 p; // (0.5, 0.5)-(1.5, 1.5) in units, (5, 7)-(15, 17) on screen
    for (auto [x, y] : {std::pair{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}})
        p.Add(fp(x, y));
    TAffineTransformation t;
    t.Scale(10, 10);
    t.Translate(0, 2);
    TBitmap32 b(20, 20);
    b.Clear(0);
    p.DrawFill(b, filler, &t);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool in = x >= 5 && x < 15 && y >= 7 && y < 17;
            EXPECT_EQ(b.Pixel(x, y), in ? pat.Pixel(x % 3, y % 2) : 0u) << x << "," << y;
        }

    // Blended by the pattern's alpha and master alpha over white: at 100, 0x00 -> 155 (0x9B)
    // and 0x10 -> 161 (0xA1); at 50 (alpha 0x80 times 100) 0x00 -> 205 (0xCD), 0x10 -> 208.
    pat.SetMasterAlpha(100);
    pat.SetPixel(1, 1, 0x80000010);
    b.Clear(0xFFFFFFFF);
    p.DrawFill(b, filler, &t);
    EXPECT_EQ(b.Pixel(6, 8), 0xFF9B9BA1u); // pattern (0, 0) = 0xFF000010
    EXPECT_EQ(b.Pixel(7, 9), 0xFFCDCDD0u); // pattern (1, 1) = 0x80000010
}

TEST(AffineTransformation, ScaleThenTranslate) {
    TAffineTransformation t;
    t.Scale(10, 10);
    t.Translate(10, 10);
    EXPECT_EQ(t.Transform(TFloatPoint{0, 0}), (TFloatPoint{10, 10}));
    EXPECT_EQ(t.Transform(TFloatPoint{60, 40}), (TFloatPoint{610, 410}));
    EXPECT_EQ(t.Transform(TFloatPoint{0.5f, 2.25f}), (TFloatPoint{15, 32.5f}));
    TAffineTransformation u;
    u.Translate(1, 2);
    u.Scale(3, 4); // translation first: (x + 1) * 3
    EXPECT_EQ(u.Transform(TFloatPoint{1, 1}), (TFloatPoint{6, 12}));
}

TEST(Polygon32, DegenerateInputDrawsNothing) {
    TBitmap32 b(10, 10);
    b.Clear(0);
    TPolygon32 empty;
    empty.DrawFill(b, 0xFFFFFFFF);
    empty.Draw(b, 0xFFFFFFFF, 0xFFFFFFFF);
    TPolygon32 far; // entirely outside, and huge
    for (auto [x, y] : {std::pair{-30000, -30000}, {-20000, -30000}, {-20000, 30000}})
        far.Add(FixedPoint(x, y));
    far.DrawFill(b, 0xFFFFFFFF);
    TPolygon32 line; // no area
    line.Add(FixedPoint(1, 1));
    line.Add(FixedPoint(8, 8));
    line.DrawFill(b, 0xFFFFFFFF);
    EXPECT_TRUE(empty.Grow(FixedOne)->Points.size() == 1 &&
                empty.Grow(FixedOne)->Points[0].empty());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(b.Pixel(x, y), 0u);
    // Beyond any range: infinite after the transformation, or at the limits of 16.16.
    TAffineTransformation huge;
    huge.Scale(1e300, 1e300);
    far.Antialiased = true;
    far.DrawFill(b, 0xFFFFFFFF, &huge);
    far.Draw(b, 0xFFFFFFFF, 0xFFFFFFFF, &huge);
    TPolygon32 limits;
    limits.Antialiased = true;
    for (auto [x, y] : {std::pair{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, 0}})
        limits.Add({x, y});
    limits.Outline()->Grow(FixedOne)->DrawFill(b, 0xFFFFFFFF);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(b.Pixel(x, y), 0u) << x << "," << y;
    TBitmap32 none;
    far.DrawFill(none, 0xFFFFFFFF); // an empty bitmap is left alone
}

// The covered pixels are exactly those that a fill changes, each once, with or without
// antialiasing, holes and a transformation included, and clipped to the bitmap.
TEST(Polygon32, CoveredSpansAreThePixelsAFillChanges) {
    TPolygon32 p; // a ring in grid units, part of it beyond the bitmap's right edge
    for (auto [x, y] : {std::pair{0.3, 0.2}, {2.75, 0.5}, {3.6, 2.2}, {0.5, 2.45}})
        p.Add(fp(x, y));
    p.NewLine();
    for (auto [x, y] : {std::pair{1.0, 1.0}, {2.0, 1.0}, {2.0, 1.55}, {1.0, 1.5}})
        p.Add(fp(x, y));
    TAffineTransformation t;
    t.Scale(10, 10);
    t.Translate(10, 10);
    for (bool aa : {false, true}) {
        SCOPED_TRACE(aa);
        p.Antialiased = aa;
        TBitmap32 b(40, 36);
        b.Clear(0);
        p.DrawFill(b, 0xFFFFFFFF, &t);
        std::vector<int> hits(40 * 36, 0);
        int inSpans = 0;
        for (const TPixelSpan& s : p.CoveredSpans(40, 36, &t)) {
            ASSERT_TRUE(s.Y >= 0 && s.Y < 36 && s.X0 >= 0 && s.X0 < s.X1 && s.X1 <= 40);
            for (int x = s.X0; x < s.X1; ++x, ++inSpans)
                ++hits[size_t(s.Y * 40 + x)];
        }
        int changed = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 40; ++x) {
                changed += b.Pixel(x, y) != 0;
                EXPECT_EQ(hits[size_t(y * 40 + x)], b.Pixel(x, y) != 0 ? 1 : 0) << x << "," << y;
            }
        EXPECT_EQ(inSpans, changed);
        EXPECT_GT(changed, 200);
        EXPECT_EQ(b.Pixel(25, 22), 0u); // inside the hole
    }
}
