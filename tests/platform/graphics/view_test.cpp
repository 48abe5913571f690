// Layers and views: composition order, paint handlers, mouse routing, turned markers; shapes.
#include <QCoreApplication>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/shape.h"

namespace {

// Appends a bitmap layer on top of the view's collection, sizes, fills and sets the draw mode of
// its bitmap. It places the layer so that one bitmap pixel covers one view pixel: with L = 2 and W
// = 4 the rectangle runs from 2 to 6, which is view columns 2 through 5.
TBitmapLayer* addLayer(TImage32& View, int L, int T, int W, int H, TColor32 Color,
                       TDrawMode Mode = dmOpaque) {
    auto* layer = View.Layers().Add<TBitmapLayer>();
    layer->Bitmap()->SetSize(W, H);
    layer->Bitmap()->Clear(Color);
    layer->Bitmap()->SetDrawMode(Mode);
    // Right and bottom are L + W and T + H, so the rectangle is exactly the bitmap's size and
    // nothing is scaled.
    layer->SetLocation(FloatRect(float(L), float(T), float(L + W), float(T + H)));
    return layer;
}

} // namespace

// Red covers columns 0 to 3, the blended grid covers columns 2 to 5, and a one-pixel layer sits at
// (5, 0). Each checked pixel is where a different set of layers overlaps.
TEST(ImageView, ComposesLayersBottomToTopOverTheBackground) {
    TImgView32 view;
    view.resize(6, 2);
    view.SetColor(0xFFFFFFFF);
    auto* red = addLayer(view, 0, 0, 4, 2, 0xFFFF0000);
    auto* grid = addLayer(view, 2, 0, 4, 2, 0x99416013, dmBlend);
    // The master alpha scales the pixel's own alpha instead of replacing it, which is why the
    // effective alpha is 92 and not 153.
    grid->Bitmap()->SetMasterAlpha(153);
    auto* top = addLayer(view, 5, 0, 1, 1, 0xFF0000FF, dmTransparent);
    top->Bitmap()->SetOuterColor(0xFF0000FF); // its only pixel is the key colour

    const TBitmap32& out = view.Render();
    ASSERT_EQ(out.Width(), 6);
    // Only the opaque red layer lies under column 0, so the white background is hidden.
    EXPECT_EQ(out.Pixel(0, 0), 0xFFFF0000u);
    // 0x99 at master alpha 153 is 92 in all; 0x41 0x60 0x13 over white -> BA C6 AA, and over
    // red -> (65*92 + 255*163)/255 = BA, (96*92)/255 = 23 (0x23), (19*92)/255 = 7.
    EXPECT_EQ(out.Pixel(5, 0), 0xFFBAC6AAu);
    // At (4, 1) the grid is over white alone, and it gives the same colour as (5, 0). So the
    // key-coloured layer at (5, 0) adds nothing.
    EXPECT_EQ(out.Pixel(4, 1), 0xFFBAC6AAu);
    // At (2, 0) the grid is blended over red.
    EXPECT_EQ(out.Pixel(2, 0), 0xFFBA2307u);

    // Layers are drawn in index order. Moving red to the last index makes its opaque pixels cover
    // the grid at (2, 0).
    red->BringToFront();
    EXPECT_EQ(view.Layers().IndexOf(red), 2);
    EXPECT_EQ(view.Render().Pixel(2, 0), 0xFFFF0000u);
    // With the grid hidden, column 5 has only the skipped key pixel over it, and red does not
    // reach it.
    grid->SetVisible(false);
    EXPECT_EQ(view.Render().Pixel(5, 0), 0xFFFFFFFFu);
    // Deleting red leaves the hidden grid and the key layer, so (0, 0) falls back to the
    // background.
    view.Layers().Delete(red);
    EXPECT_EQ(view.Layers().Count(), 2);
    EXPECT_EQ(view.Render().Pixel(0, 0), 0xFFFFFFFFu);
    view.Layers().Clear();
    EXPECT_EQ(view.Layers().Count(), 0);
}

// Each visible layer's handler runs right after that layer is drawn into the shared buffer, before
// the next layer is drawn. The hidden layer at index 2 neither draws nor calls its handler, so
// index 2 never appears in the log.
TEST(ImageView, PaintHandlerRunsAfterEachLayerWithTheBuffer) {
    TImgView32 view;
    view.resize(3, 1);
    auto* a = addLayer(view, 0, 0, 3, 1, 0xFF111111);
    auto* b = addLayer(view, 1, 0, 2, 1, 0xFF222222);
    auto* hidden = addLayer(view, 0, 0, 3, 1, 0xFF333333);
    hidden->SetVisible(false);
    auto* c = addLayer(view, 2, 0, 1, 1, 0xFF444444);
    std::vector<std::string> seen;
    // The handler logs the sender's index and all three buffer pixels without alpha, then paints
    // (0, 0) green.
    auto handler = [&](TCustomLayer* Sender, TBitmap32& Buffer) {
        char s[40];
        std::snprintf(s, sizeof s, "%d:%06X %06X %06X", Sender->Index(),
                      Buffer.Pixel(0, 0) & 0xFFFFFF, Buffer.Pixel(1, 0) & 0xFFFFFF,
                      Buffer.Pixel(2, 0) & 0xFFFFFF);
        seen.push_back(s);
        Buffer.SetPixel(0, 0, 0xFF00FF00); // what a handler draws stays on top of its layer
    };
    for (auto* l : {a, b, hidden, c})
        l->OnPaint = handler;
    const TBitmap32& out = view.Render();
    // Trace: layer 0 fills all three pixels with 111111, then turns (0, 0) green. Layer 1 covers x
    // = 1 and 2, so the green stays. Layer 3 covers only x = 2.
    EXPECT_EQ(seen, (std::vector<std::string>{"0:111111 111111 111111", "1:00FF00 222222 222222",
                                              "3:00FF00 222222 444444"}));
    // The final image keeps the last handler's drawing.
    EXPECT_EQ(out.Pixel(0, 0), 0xFF00FF00u);
}

// The point (45, 50) is inside the top layer's 40 to 59 square, so the top layer takes it. (10,
// 10) is only over the bottom layer. The view's own handler is told which layer was hit.
TEST(ImageView, MousePressesReachTheTopmostBitmapLayerUnderThePointer) {
    TImgView32 view;
    view.resize(100, 100);
    view.show();
    auto* bottom = addLayer(view, 0, 0, 100, 100, 0xFFFFFFFF);
    auto* top = addLayer(view, 40, 40, 20, 20, 0xFF000000, dmBlend);
    // Added last, this layer has the highest index, 2. No entry in the expected log names index 2.
    auto* rot = view.Layers().Add<TRotLayer>(); // turned layers take no mouse events
    rot->Bitmap()->SetSize(100, 100);
    rot->SetPosition({50, 50});
    std::vector<std::string> log;
    auto record = [&](const char* what) {
        // The inner handler captures the log by reference and the literal's pointer by value. Each
        // entry is the word, the layer index, "b" with the button's value, then "@" with the
        // coordinates. The log shows left = 0, right = 1 and middle = 2.
        return [&log, what](TCustomLayer* Sender, TMouseButton B, int X, int Y) {
            log.push_back(std::string(what) + std::to_string(Sender->Index()) + "b" +
                          std::to_string(B) + "@" + std::to_string(X) + "," + std::to_string(Y));
        };
    };
    for (auto* l : {bottom, top}) {
        l->OnMouseDown = record("down");
        l->OnMouseUp = record("up");
    }
    int viewDowns = 0;
    TCustomLayer* viewLayer = nullptr;
    view.OnMouseDown = [&](TMouseButton, int, int, TCustomLayer* L) {
        ++viewDowns;
        viewLayer = L;
    };

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(45, 50));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(45, 50));
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(10, 10));
    // Only the left and right presses have happened by this check, and the last of them hit the
    // bottom layer.
    EXPECT_EQ(viewDowns, 2);
    EXPECT_EQ(viewLayer, bottom);
    // With the top layer hidden, the middle press at (45, 50) falls through to the bottom layer,
    // index 0.
    top->SetVisible(false);
    QTest::mousePress(&view, Qt::MiddleButton, {}, QPoint(45, 50));
    QTest::mouseRelease(&view, Qt::MiddleButton, {}, QPoint(45, 50));
    top->SetVisible(true);
    // A release away from the pressed layer still goes to it, even outside the view.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(59, 59));
    // The release coordinates reach the handler unclipped, as "up1b0@150,-3" shows.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(150, -3));
    EXPECT_EQ(log, (std::vector<std::string>{"down1b0@45,50", "up1b0@45,50", "down0b1@10,10",
                                             "up0b1@10,10", "down0b2@45,50", "up0b2@45,50",
                                             "down1b0@59,59", "up1b0@150,-3"}));

    // A layer freed by its own press handler is not touched again.
    top->OnMouseDown = [&](TCustomLayer* Sender, TMouseButton, int, int) {
        // The handler deletes the very layer whose event is being dispatched.
        view.Layers().Delete(Sender);
    };
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    // After the layer is freed, the view handler gets null instead of the freed pointer.
    EXPECT_EQ(viewLayer, nullptr);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 50));
    // The bottom and turned layers remain. The release at the same spot finds no pressed layer to
    // deliver to.
    EXPECT_EQ(view.Layers().Count(), 2);
}

// Moves reach OnMouseMove in widget pixels. Only the last recorded move is checked.
TEST(ImageView, ReportsMovesInViewPixels) {
    TImage32 image;
    image.resize(30, 20);
    image.show();
    std::vector<std::pair<int, int>> moves;
    image.OnMouseMove = [&](int X, int Y) { moves.push_back({X, Y}); };
    QTest::mouseMove(&image, QPoint(7, 9));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), (std::pair{7, 9}));
}

// The filter counts paint events without consuming them, because it returns false. Two rounds of
// event processing let the first paints after show() go by before the count is reset.
TEST(ImageView, RepaintsWhenALayersBitmapReportsAChange) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* E) override {
            paints += E->type() == QEvent::Paint;
            return false;
        }
    } counter;
    TImgView32 view;
    view.resize(20, 20);
    auto* layer = addLayer(view, 0, 0, 20, 20, 0xFFFFFFFF);
    view.installEventFilter(&counter);
    view.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    counter.paints = 0;

    // Neither the Clear inside the update bracket nor EndUpdate notifies the view, as the zero
    // count below shows. Only the explicit Changed() call asks for a repaint.
    layer->Bitmap()->BeginUpdate();
    layer->Bitmap()->Clear(0xFF000000);
    layer->Bitmap()->EndUpdate();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "nothing reported yet";
    layer->Bitmap()->Changed();
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    // grab() renders the widget, so the pixel read back is what is on screen after the repaint.
    EXPECT_EQ(view.grab().toImage().pixel(5, 5), 0xFF000000u) << "the screen shows the change";
}

// The count is reset after the two Adds, so only the next four changes count: resize, angle,
// bitmap clear and Update, one notification each.
TEST(LayerCollection, ChangesOfLayersAndTheirBitmapsAskForARepaint) {
    TLayerCollection layers;
    int repaints = 0;
    layers.OnChange = [&] { ++repaints; };
    auto* l = layers.Add<TBitmapLayer>();
    auto* r = layers.Add<TRotLayer>();
    repaints = 0;
    l->Bitmap()->SetSize(3, 3);
    r->SetAngle(45);
    r->Bitmap()->Clear(0);
    l->Update();
    EXPECT_EQ(repaints, 4);
    // A layer outside any view (the marker thread's sprites) just keeps its state.
    auto loose = layers.Remove(r);
    ASSERT_EQ(loose.get(), r);
    EXPECT_EQ(r->LayerCollection(), nullptr);
    r->SetAngle(90);
    // The fifth notification comes from the removal. Turning the detached layer adds none.
    EXPECT_EQ(repaints, 5);
    // Insert appends, so the turned layer returns at index 1, after the bitmap layer.
    layers.Insert(std::move(loose));
    EXPECT_EQ(r->Index(), 1);

    // Inserted into another collection, a layer leaves this one and is freed once, by the other.
    std::vector<TCustomLayer*> removed;
    layers.OnRemove = [&](TCustomLayer* Layer) { removed.push_back(Layer); };
    {
        TLayerCollection other;
        // The collection first detaches the layer from its old collection; OnRemove fires and the
        // turned layer shifts to index 0. When `other` goes out of scope it frees the layer, and
        // `layers`, now down to one layer, does not free it again.
        other.Insert(std::unique_ptr<TCustomLayer>(l));
        EXPECT_EQ(removed, std::vector<TCustomLayer*>{l});
        EXPECT_EQ(l->LayerCollection(), &other);
        EXPECT_EQ(layers.Count(), 1);
        EXPECT_EQ(r->Index(), 0);
    }
    EXPECT_EQ(layers.Count(), 1);
}

// A TOwnedLayer removes and frees its layer when the handle dies. If the layer is freed first by
// Clear, Remove or the collection's destruction, the handle just reads null.
TEST(OwnedLayer, TheLayerLeavesItsCollectionWithItsOwner) {
    TLayerCollection layers;
    layers.Add<TRotLayer>();
    {
        // Add appends, so the owned layer lands at index 1, after the turned layer.
        auto owned = TOwnedLayer<TBitmapLayer>::Add(layers);
        ASSERT_EQ(layers.Count(), 2);
        EXPECT_EQ(layers.Items(1), owned.get());
        owned->SetVisible(false);
        // The handle converts implicitly to the raw layer pointer.
        TBitmapLayer* raw = owned; // used where the layer itself is wanted
        EXPECT_FALSE(raw->Visible());
        // Moved into a list, the layer goes with the last owner.
        std::vector<TOwnedLayer<TBitmapLayer>> list;
        // Moving the handle leaves the source null. The layer lives until the element in the list
        // is destroyed, which is why the count drops only at clear().
        list.push_back(std::move(owned));
        EXPECT_EQ(owned.get(), nullptr);
        EXPECT_EQ(list[0].get(), raw);
        EXPECT_EQ(layers.Count(), 2);
        list.clear();
        EXPECT_EQ(layers.Count(), 1);
    }
    EXPECT_EQ(layers.Count(), 1);

    // A layer freed another way first is only forgotten by its owner.
    auto cleared = TOwnedLayer<TBitmapLayer>::Add(layers);
    auto taken = TOwnedLayer<TBitmapLayer>::Add(layers);
    // Clear frees both layers, and both handles then read null instead of freeing again.
    layers.Clear();
    EXPECT_EQ(cleared.get(), nullptr);
    EXPECT_EQ(taken.get(), nullptr);
    std::unique_ptr<TCustomLayer> kept;
    {
        auto out = TOwnedLayer<TBitmapLayer>::Add(layers);
        // The layer survives the handle's scope, so the handle does not free a layer that was
        // taken out.
        kept = layers.Remove(out.get()); // whoever takes a layer out owns it
    }
    EXPECT_NE(kept, nullptr);
    {
        auto outlived = std::make_unique<TLayerCollection>();
        TOwnedLayer<TRotLayer> late = TOwnedLayer<TRotLayer>::Add(*outlived);
        // Destroying the collection first nulls the handle, so its destructor has nothing left to
        // free.
        outlived.reset();
        EXPECT_EQ(late.get(), nullptr);
    }
    // A second owner takes the layer over; release hands it back to the collection alone.
    auto first = TOwnedLayer<TBitmapLayer>::Add(layers);
    // Building a handle from the raw pointer takes ownership away from the first handle.
    TOwnedLayer<TBitmapLayer> second(first.get());
    EXPECT_EQ(first.get(), nullptr);
    // release() gives up ownership without removing the layer, so reset() frees nothing. The
    // earlier Clear and Remove left this layer alone at index 0.
    TBitmapLayer* released = second.release();
    second.reset();
    EXPECT_EQ(layers.IndexOf(released), 0);
}

// The marker's 12 red pixels form rows 3 and 4, x 5 to 10, on a key background, with the bitmap
// centre (5, 4) placed at (20, 20). For each angle, the centroid of the red pixels relative to
// (20, 20) gives the axis direction. At 225 degrees the unit vector (cos, -sin) on a y-down screen
// is (-0.7071, 0.7071).
TEST(RotLayer, MarkerAxisFollowsTheAngleCounterClockwise) {
    // An 11 by 8 marker whose axis, two pixels wide, runs from its centre (5, 4) to the right.
    TBitmap32 marker(11, 8);
    marker.Clear(0xFFFF00FF);
    for (int x = 5; x < 11; ++x)
        marker.SetPixel(x, 3, 0xFFFF0000), marker.SetPixel(x, 4, 0xFFFF0000);
    marker.SetDrawMode(dmTransparent);
    marker.SetOuterColor(0xFFFF00FF);
    marker.SetWrapMode(wmMirror);

    TImgView32 view;
    view.resize(41, 41);
    view.SetColor(0xFFFFFFFF);
    auto* layer = view.Layers().Add<TRotLayer>();
    layer->Bitmap()->Assign(marker);
    layer->SetBitmapCenter({5, 4});
    layer->SetPosition({20, 20});
    // Angle given to the layer -> direction of the axis on a y-down screen.
    const struct {
        float angle;
        double dx, dy;
    } cases[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {225, -0.7071, 0.7071}, {-90, 0, 1}};
    for (const auto& c : cases) {
        layer->SetAngle(c.angle);
        const TBitmap32& out = view.Render();
        double sx = 0, sy = 0;
        int red = 0, key = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                red += out.Pixel(x, y) == 0xFFFF0000;
                key += out.Pixel(x, y) == 0xFFFF00FF;
                if (out.Pixel(x, y) == 0xFFFF0000) sx += x + 0.5 - 20, sy += y + 0.5 - 20;
            }
        // Transparent mode must drop the key colour even in the turned, resampled pixels.
        EXPECT_EQ(key, 0) << "the key colour is left out at " << c.angle;
        // The bounds 9 to 15 leave room around the 12 source pixels for resampling.
        ASSERT_GE(red, 9) << c.angle;
        EXPECT_LE(red, 15) << c.angle;
        const double len = std::hypot(sx, sy);
        EXPECT_NEAR(sx / len, c.dx, 0.1) << c.angle;
        EXPECT_NEAR(sy / len, c.dy, 0.1) << c.angle;
        // At 0 degrees the red pixels' x offsets are 0.5 to 5.5, which sum to 18 per row, so 36
        // over both rows. The y offsets are -0.5 and 0.5, which cancel. That gives len 36 over 12
        // pixels, a mean of 3, above 2.5.
        EXPECT_GT(len / red, 2.5) << "the axis starts at the position, " << c.angle;
    }
    // The turned body is drawn too: opaque pixels of other colours show.
    marker.SetPixel(0, 0, 0xFF00FF00);
    layer->Bitmap()->Assign(marker);
    layer->SetAngle(0);
    EXPECT_EQ(view.Render().Pixel(15, 16), 0xFF00FF00u);
}

// The pen and brush colours are palette roles, resolved from the widget's palette when drawn. The
// grab must show a one-pixel ring in the pen colour around a brush-coloured inside.
TEST(Shape, OutlinesItsRectangleInThePensColourAndFillsItWithTheBrushs) {
    TShape shape;
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Dark, QColor(0xA0, 0xA0, 0xA0));
    shape.setPalette(palette);
    shape.setBrushColor(QPalette::Button);
    shape.setPenColor(QPalette::Dark);
    shape.resize(145, 4);
    const QImage image = shape.grab().toImage();
    ASSERT_EQ(image.size(), QSize(145, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 145; ++x) {
            // With height 4, only rows 1 and 2 lie inside the ring.
            const bool ring = x == 0 || x == 144 || y == 0 || y == 3;
            EXPECT_EQ(image.pixel(x, y), ring ? 0xFFA0A0A0u : 0xFFF0F0F0u) << x << "," << y;
        }
}
