// Bitmaps and picture lists: exact pixels, clipped access, draw modes, change reports.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#include "graphics/graphics.h"

namespace {

// A bitmap from rows of pixels.
void fill(TBitmap32& B, std::initializer_list<std::initializer_list<TColor32>> Rows) {
    // The width comes from the first row, so every row is expected to be that long; sizing before
    // the writes keeps each SetPixel in range.
    B.SetSize(int(Rows.begin()->size()), int(Rows.size()));
    int y = 0;
    for (const auto& row : Rows) {
        int x = 0;
        for (TColor32 c : row)
            B.SetPixel(x++, y, c);
        ++y;
    }
}

} // namespace

// Stores six values on a 3 x 2 bitmap, value i going to column i % 3 and row i / 3 (i = 5 lands at
// (2, 1)); a colour with zero alpha such as 0x00FFFFFF must come back unchanged, so nothing is
// premultiplied.
TEST(Bitmap32, PixelsAreStoredExactly) {
    TBitmap32 b(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), 0u) << "a new bitmap is fully transparent black";
    const TColor32 values[] = {0x00FFFFFF, 0x01020304, 0x99416013, 0x80FF00FF, 0xFFFFFFFF, 0};
    for (int i = 0; i < 6; ++i)
        b.SetPixel(i % 3, i / 3, values[i]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.Pixel(i % 3, i / 3), values[i]) << i;
    EXPECT_EQ(b.Image().format(), QImage::Format_ARGB32);
    // Index 2 of the table sits at (2, 0), so the QImage and Pixel read the same storage value.
    EXPECT_EQ(b.Image().pixel(2, 0), 0x99416013u) << "the Qt image holds the same value";

    b.Clear(0x00FFFFFF);
    EXPECT_EQ(b.Pixel(0, 0), 0x00FFFFFFu);
    b.SetSize(5, 4);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 4);
    // (4, 3) lies outside the old 3 x 2 area, so growing the bitmap gives zero there and not the
    // cleared colour.
    EXPECT_EQ(b.Pixel(4, 3), 0u);
    // A zero width alone makes the bitmap empty, even with a nonzero height.
    b.SetSize(0, 7);
    EXPECT_TRUE(b.Empty());
}

// Any coordinate outside 0..3 by 0..2 reads the outer colour, however far off; the checked-access
// writes outside it are dropped.
TEST(Bitmap32, ClippedAccessReadsOuterColorAndIgnoresOutsideWrites) {
    TBitmap32 b(4, 3);
    b.Clear(0xFF000000);
    b.SetOuterColor(0xFFFFFFFF);
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-100, 100}})
        EXPECT_EQ(b.PixelS(x, y), 0xFFFFFFFFu) << x << "," << y;
    EXPECT_EQ(b.PixelS(3, 2), 0xFF000000u);
    // The outer colour is read at access time, so changing it changes what later out-of-range
    // reads return.
    b.SetOuterColor(0xFF000000);
    EXPECT_EQ(b.PixelS(-1, -1), 0xFF000000u);

    for (auto [x, y] : {std::pair{-1, 0}, {4, 1}, {2, 3}, {2, -5}})
        b.SetPixelS(x, y, 0x12345678);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.Pixel(x, y), 0xFF000000u);
    b.SetPixelS(3, 2, 0x12345678);
    EXPECT_EQ(b.Pixel(3, 2), 0x12345678u);
}

// A 4 x 1 source goes to (1, 0) of a white 6 x 1 target, so columns 0 and 5 must stay white in
// every case.
TEST(Bitmap32, DrawModes) {
    TBitmap32 src, dst;
    fill(src, {{0xFFFF00FF, 0x80102030, 0xFF0000FF, 0x00000000}});
    struct Case {
        TDrawMode mode;
        uint8_t master;
        TColor32 expected[4];
    } cases[] = {
        // Opaque copies everything, alpha included.
        {dmOpaque, 255, {0xFFFF00FF, 0x80102030, 0xFF0000FF, 0x00000000}},
        // Transparent leaves out the key colour (the outer colour) and copies the rest as is.
        {dmTransparent, 255, {0xFFFFFFFF, 0x80102030, 0xFF0000FF, 0x00000000}},
        // Blend over white: 0x80 of 0x10 over 0xFF -> (16*128 + 255*127)/255 = 135 (0x87) ...
        {dmBlend, 255, {0xFFFF00FF, 0xFF878F97, 0xFF0000FF, 0xFFFFFFFF}},
        // ... and master alpha 100 scales it: 100 of blue over white -> 155 (0x9B) for red and
        // green; 0x80 * 100 / 255 = 50 of 0x10 -> (16*50 + 255*205)/255 = 208 (0xD0).
        {dmBlend, 100, {0xFFFF9BFF, 0xFFD0D3D6, 0xFF9B9BFF, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        dst.SetSize(6, 1);
        dst.Clear(0xFFFFFFFF);
        // The source is reused, so each case sets all three settings afresh; its outer colour
        // 0xFFFF00FF equals its first pixel, which is what dmTransparent skips.
        src.SetDrawMode(c.mode);
        src.SetMasterAlpha(c.master);
        src.SetOuterColor(0xFFFF00FF);
        src.DrawTo(dst, 1, 0);
        EXPECT_EQ(dst.Pixel(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(dst.Pixel(5, 0), 0xFFFFFFFFu);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dst.Pixel(1 + i, 0), c.expected[i]) << "mode " << c.mode << " pixel " << i;
    }
}

TEST(Bitmap32, BlendOntoTransparentKeepsColourAndAccumulatesAlpha) {
    // With target alpha 0 the first draw copies the source colour and alpha; the second adds 210 *
    // (255 - 210) / 255, about 37, giving 247.
    TBitmap32 src(1, 1), dst(1, 1);
    src.SetPixel(0, 0, 0xD2FFEE00); // alpha 210
    src.SetDrawMode(dmBlend);
    dst.Clear(0);
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), 0xD2FFEE00u);
    src.DrawTo(dst, 0, 0); // 210 + 210 * 45 / 255 = 247
    EXPECT_EQ(dst.Pixel(0, 0), 0xF7FFEE00u);
}

// Each offset puts the 3 x 3 source partly or wholly off the 4 x 4 target: (-2, -2) reaches only
// (0, 0), (3, 3) only (3, 3), (10, 10) nothing.
TEST(Bitmap32, DrawToClipsAtEveryEdge) {
    TBitmap32 src(3, 3), dst(4, 4);
    src.Clear(0xFF00FF00);
    for (auto [x, y] : {std::pair{-2, -2}, {3, 3}, {-1, 2}, {10, 10}, {-5, 0}}) {
        dst.Clear(0);
        src.DrawTo(dst, x, y);
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 4; ++px) {
                const bool in = px >= x && px < x + 3 && py >= y && py < y + 3;
                EXPECT_EQ(dst.Pixel(px, py), in ? 0xFF00FF00u : 0u) << x << "," << y;
            }
    }
}

// The low byte 1 to 4 names the source pixel, so the table shows which source pixel each target
// pixel took: columns 1 and 2 from source column 0, 3 and 4 from column 1, row 0 from source row
// 0, rows 1 and 2 from row 1.
TEST(Bitmap32, StretchedDrawingTakesTheNearestPixel) {
    TBitmap32 src, dst(6, 3);
    fill(src, {{0xFF000001, 0xFF000002}, {0xFF000003, 0xFF000004}});
    dst.Clear(0);
    src.DrawTo(dst, 1, 0, 5, 3); // 2 x 2 into 4 x 3 at (1, 0)
    const TColor32 expected[3][6] = {{0, 1, 1, 2, 2, 0}, {0, 3, 3, 4, 4, 0}, {0, 3, 3, 4, 4, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.Pixel(x, y), expected[y][x] ? 0xFF000000 | expected[y][x] : 0u)
                << x << "," << y;
}

// Assign must carry the pixels and all four draw settings, while later writes to the copy leave
// the original alone.
TEST(Bitmap32, AssignCopiesPixelsAndSettingsIndependently) {
    TBitmap32 a(2, 1), b;
    a.SetPixel(0, 0, 0x11223344);
    a.SetDrawMode(dmTransparent);
    a.SetOuterColor(0xFFFF00FF);
    a.SetMasterAlpha(77);
    a.SetWrapMode(wmMirror);
    b.Assign(a);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Pixel(0, 0), 0x11223344u);
    EXPECT_EQ(b.DrawMode(), dmTransparent);
    EXPECT_EQ(b.OuterColor(), 0xFFFF00FFu);
    EXPECT_EQ(b.MasterAlpha(), 77);
    EXPECT_EQ(b.WrapMode(), wmMirror);
    b.SetPixel(0, 0, 1);
    EXPECT_EQ(a.Pixel(0, 0), 0x11223344u) << "the copy shares no pixels";
}

// Clear and DrawTo onto b each report once; SetPixel does not, held reports are not replayed at
// EndUpdate, and Changed reports on demand.
TEST(Bitmap32, ChangeReportsAreHeldDuringAnUpdate) {
    TBitmap32 b(2, 2), src(1, 1);
    int changes = 0;
    b.OnChange = [&] { ++changes; };
    b.Clear(0);
    src.DrawTo(b, 0, 0);
    EXPECT_EQ(changes, 2);
    b.SetPixel(0, 0, 5); // direct access stays silent
    EXPECT_EQ(changes, 2);
    b.BeginUpdate();
    b.Clear(1);
    src.DrawTo(b, 0, 0);
    b.EndUpdate();
    EXPECT_EQ(changes, 2);
    b.Changed();
    EXPECT_EQ(changes, 3);
}

// A semi-transparent pixel checks that the PNG save and load keep straight alpha unchanged.
TEST(Bitmap32List, LoadsPicturesWithDrawSettingsAndOwnsThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(0xFFFF00FF);
    img.setPixel(1, 1, 0x80123456);
    // The path is held as a QByteArray so the pointer put in the table stays valid while the table
    // is loaded.
    const QByteArray path = dir.filePath("p.png").toUtf8();
    ASSERT_TRUE(img.save(QString::fromUtf8(path)));

    // The row's fields run path, width, height, draw mode, outer colour, wrap mode, master alpha.
    const PictureSetup table[] = {
        {path.constData(), 3, 2, dmTransparent, 0xFFFF00FF, wmClamp, 200}};
    TBitmap32List list;
    list.AddFromTable(table);
    ASSERT_EQ(list.Count(), 1);
    TBitmap32* p = list.Bitmap(0);
    EXPECT_EQ(p->Width(), 3);
    EXPECT_EQ(p->Pixel(1, 1), 0x80123456u) << "straight alpha survives the round trip";
    EXPECT_EQ(p->DrawMode(), dmTransparent);
    EXPECT_EQ(p->OuterColor(), 0xFFFF00FFu);
    EXPECT_EQ(p->MasterAlpha(), 200);
    p->SetDrawMode(dmBlend); // changed in place, seen by every later user
    EXPECT_EQ(list.Bitmap(0)->DrawMode(), dmBlend);

    // Indices outside 0..Count - 1, negative included, throw instead of returning a pointer.
    EXPECT_THROW(list.Bitmap(1), std::out_of_range);
    EXPECT_THROW(list.Bitmap(-1), std::out_of_range);
}

TEST(Bitmap32List, LoadsATableOfPicturesInItsOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage small(2, 3, QImage::Format_ARGB32), large(5, 4, QImage::Format_ARGB32);
    small.fill(0xFF000000);
    large.fill(0x80FFFFFF);
    const QByteArray a = dir.filePath("a.png").toUtf8(), b = dir.filePath("b.png").toUtf8();
    const QByteArray missing = dir.filePath("none.png").toUtf8();
    ASSERT_TRUE(small.save(QString::fromUtf8(a)) && large.save(QString::fromUtf8(b)));

    const PictureSetup table[] = {
        {a.constData(), 2, 3, dmTransparent, 0xFF000000, wmMirror},
        {b.constData(), 0, 0, dmBlend, 0, wmClamp, 100}, // any size
    };
    TBitmap32List list;
    list.AddFromTable(table);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Bitmap(0)->DrawMode(), dmTransparent);
    EXPECT_EQ(list.Bitmap(0)->OuterColor(), 0xFF000000u);
    EXPECT_EQ(list.Bitmap(0)->WrapMode(), wmMirror);
    EXPECT_EQ(list.Bitmap(1)->Width(), 5);
    EXPECT_EQ(list.Bitmap(1)->Pixel(4, 3), 0x80FFFFFFu);
    EXPECT_EQ(list.Bitmap(1)->MasterAlpha(), 100);

    // A picture of another size than its row says, or none at all: the rows before it stay.
    const PictureSetup wrongSize[] = {{a.constData(), 2, 3}, {b.constData(), 5, 5}};
    const PictureSetup absent[] = {{missing.constData()}};
    EXPECT_THROW(list.AddFromTable(wrongSize), std::runtime_error);
    // Three: the two earlier pictures plus the first row of wrongSize; the missing file then adds
    // none.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_THROW(list.AddFromTable(absent), std::runtime_error);
    EXPECT_EQ(list.Count(), 3);
}
