// The lighting window of both variants: its plan, layout, layers, lights and lit layer.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "brivo_fixture.h"
#include "common/long_texts.h"
#include "full_cover.h"
#include "lighting/brivo_coverage.h"
#include "test_maps.h"

namespace {

// What the lit layer is by definition: cleared, then every lit region of the list filled with
// the lit picture, one after another.
QImage sequentialFills(TfrmBrivo& F) {
    const TBitmap32& lit = *F.FLitLayer->Bitmap();
    TBitmap32 ref(lit.Width(), lit.Height());
    ref.Clear(0);
    for (const auto& l : F.FLights)
        if (l->FLit && l->FRegion)
            l->FRegion->GetPolygon32()->DrawFill(ref, *F.FLitFiller, F.FGridTransform.get());
    return ref.Image().copy();
}

QImage litLayer(TfrmBrivo& F) {
    return F.FLitLayer->Bitmap()->Image().copy();
}

// A floor cell with a wall cell to its left, from the map's text.
std::pair<int, int> floorRightOfWall(int Variant) {
    const auto rows = shippedMapRows(Variant);
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 1; i < rows[j].size(); ++i)
            if (rows[j][i] == '.' && rows[j][i - 1] == 'X') return {int(i), int(j)};
    return {-1, -1};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Variants, BrivoVariantTest, ::testing::Values(1, 2));

TEST_P(BrivoVariantTest, PixelsToLatticePointsHalvesToEven) {
    startBrivo();
    const int h = variant == 1 ? 40 : 39;
    struct Case {
        int pixel, column;
    };
    for (Case c : {Case{5, -1},
                   {6, 0},
                   {14, 0},
                   {15, 1},
                   {25, 1},
                   {35, 3},
                   {595, 59},
                   {605, 59},
                   {614, 60},
                   {615, -1},
                   {-1, -1},
                   {-15, -1}})
        EXPECT_EQ(TfrmBrivo::PixelToGridX(c.pixel), c.column) << c.pixel;
    // Rows end at the map's height: 10 (h + 1) + 4 is the last pixel of row h.
    EXPECT_EQ(TfrmBrivo::PixelToGridY(10 * (h + 1) + 4), h);
    EXPECT_EQ(TfrmBrivo::PixelToGridY(10 * (h + 1) + 5), (h + 1) % 2 == 0 ? h : -1);
    EXPECT_EQ(TfrmBrivo::PixelToGridY(10 * (h + 1) + 6), -1);
    EXPECT_EQ(TfrmBrivo::GridToPixel(0), 10);
    EXPECT_EQ(TfrmBrivo::GridToPixel(60), 610);
}

TEST_P(BrivoVariantTest, WindowFitsTheMapAndKeepsItsLayout) {
    TfrmBrivo& f = startBrivo();
    const int h = variant == 1 ? 420 : 410;
    EXPECT_EQ(MapWidth, 60);
    EXPECT_EQ(MapHeight, variant == 1 ? 40 : 39);
    EXPECT_EQ(f.centralWidget()->size(), QSize(798, h));
    EXPECT_EQ(f.imgField->geometry(), QRect(0, 0, 620, h));
    EXPECT_EQ(f.pnlControl->geometry(), QRect(620, 0, 178, h));
    // The bottom buttons keep their distance to the panel's bottom; the others stay put.
    EXPECT_EQ(f.btSave->geometry(), QRect(16, h - 37, 145, 25));
    EXPECT_EQ(f.btClear->geometry(), QRect(16, h - 99, 145, 25));
    EXPECT_EQ(f.btShowRecord->geometry(), QRect(81, 207, 81, 20));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(f.font().pixelSize(), 11);
    EXPECT_EQ(f.lbPoints->font().pixelSize(), 13);
    EXPECT_TRUE(f.lbPoints->font().bold());
    EXPECT_FALSE(f.lbPointsCaption->font().bold());
    EXPECT_EQ(f.FPlan.FloorArea(), variant == 1 ? 1264 : 1472);
    // The menu: file commands with two separators, then statement and manual on the bar.
    ASSERT_EQ(f.N1->actions().size(), 6);
    EXPECT_TRUE(f.N3->isSeparator());
    EXPECT_TRUE(f.N6->isSeparator());
    EXPECT_EQ(f.MainMenu->actions().size(), 3);
    // The bar and its drop-down menu (a window of its own) read in one font.
    EXPECT_EQ(f.N1->font(), f.MainMenu->font());
    EXPECT_EQ(f.MainMenu->font().pixelSize(), 11);
    // The separators: a rectangle outlined in the button shadow, filled with the button face.
    for (const TShape* s : {f.Separator1, f.Separator2, f.Separator3}) {
        EXPECT_EQ(s->size(), QSize(145, 4));
        EXPECT_EQ(s->brushColor(), QPalette::Button);
        EXPECT_EQ(s->penColor(), QPalette::Dark);
    }
    EXPECT_EQ(f.Separator2->pos(), QPoint(16, 189));
}

TEST_P(BrivoVariantTest, FirstStartShowsAnEmptyPlanTextsAndTheStatementOnce) {
    TfrmBrivo& f = startBrivo();
    EXPECT_TRUE(f.FLights.empty());
    EXPECT_EQ(f.lbPoints->text(), "0");
    EXPECT_EQ(f.lbLight->text(), "0,00%");
    EXPECT_EQ(f.lbRecord->text(), "-");
    EXPECT_EQ(f.FRecord, -1);
    EXPECT_EQ(f.lbLightCaption->text(), QString::fromUtf8("Освещено"));
    EXPECT_EQ(f.btHint->text(), QString::fromUtf8("Где ещё темно?"));
    EXPECT_FALSE(f.windowTitle().startsWith('#'));
    EXPECT_EQ(helpShown, 1);
    f.hide();
    f.show();
    EXPECT_EQ(helpShown, 1);
    // The destroy handler writes the work; the framework adds the level.
    form.reset();
    ShutdownTask();
    EXPECT_EQ(storedString(dataFile("Brivo.sav"), "vertices"), "0");
    EXPECT_EQ(storedString(dataFile("Brivo.sav"), "/etc/level"), std::to_string(variant));
}

// With every text 1 MiB long, each control and box shows the start of its text, while the
// certificate line written into the record store keeps the whole caption.
TEST_F(BrivoTest, LongTextsShowTheirStartAndReachTheFilesWhole) {
    for (const char* name : {"QOR-2009-1.loc", "Brivo-1.loc"})
        home.writeFile(home.cwd() / name,
                       qortest::withLongValues(qortest::readFile(home.cwd() / name),
                                               utf8ToCp("Пересчитывать ")));
    const auto& full = FullCoverLights(1);
    writeUserLights("Brivo.sav", full);
    TfrmBrivo& f = startBrivo();
    const TQORLocalization& texts = *GetTaskLocalization();
    const auto start = [&](const char* Key) {
        const std::string text = texts.Lookup(Key);
        EXPECT_EQ(text.size(), 1u << 20) << Key;
        return text.substr(0, 4096);
    };
    const std::pair<QString, const char*> controls[] = {
        {f.windowTitle(), "title"},
        {f.N1->title(), "action/file"},
        {f.N2->text(), "action/clear"},
        {f.N4->text(), "action/load"},
        {f.N5->text(), "action/save"},
        {f.N7->text(), "action/exit"},
        {f.N8->text(), "action/statement"},
        {f.N9->text(), "action/usermanual"},
        {f.lbPressAndHold->text(), "action/leftHint"},
        {f.btHint->text(), "action/left"},
        {f.btClear->text(), "action/clear"},
        {f.btLoad->text(), "action/load"},
        {f.btSave->text(), "action/save"},
        {f.btShowRecord->text(), "action/gotoRecord"},
        {f.lbRecordCaption->text(), "data/record"},
        {f.lbPointsCaption->text(), "data/points"},
        {f.lbLightCaption->text(), "data/light"},
    };
    for (const auto& [shown, key] : controls)
        EXPECT_EQ(cp1251::fromQString(shown), start(key)) << key;

    script.button(shell::IDNO);
    f.btClear->click();
    const auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, start("dialogs/clear"));
    EXPECT_EQ(f.FLights.size(), full.size());

    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"),
              texts.Lookup("data/points") + ": " + std::to_string(full.size()));
}

TEST_P(BrivoVariantTest, FieldLayersHoldTheDarkPlanTheLatticeAndTheLitWalls) {
    TfrmBrivo& f = startBrivo();
    TLayerCollection& layers = f.imgField->Layers();
    ASSERT_EQ(layers.Count(), 5); // the four field layers and the preview marker
    EXPECT_EQ(layers.Items(0), f.FBackgroundLayer);
    EXPECT_EQ(layers.Items(1), f.FLitLayer);
    EXPECT_EQ(layers.Items(2), f.FWallsLayer);
    EXPECT_EQ(layers.Items(3), f.FOverlayLayer);
    EXPECT_FALSE(f.FPreviewLight->FLayer->Visible());
    EXPECT_EQ(f.FBackgroundLayer->Bitmap()->Image(), f.FMapList->Bitmap(MapDark)->Image());

    const auto [i, j] = floorRightOfWall(variant);
    ASSERT_GE(i, 1);
    const TBitmap32& walls = *f.FWallsLayer->Bitmap();
    const TBitmap32& lit = *f.FMapList->Bitmap(MapLit);
    const int x = TfrmBrivo::GridToPixel(i), y = TfrmBrivo::GridToPixel(j) + 5;
    EXPECT_EQ(walls.Pixel(x, y), 0x26FFFFFFu);     // the line along the floor cell
    EXPECT_EQ(walls.Pixel(x + 5, y), 0x00000000u); // inside the floor cell
    // The wall cell as lit, opaque, over its lattice line.
    EXPECT_EQ(walls.Pixel(x - 5, y), lit.Pixel(x - 5, y) | 0xFF000000u);
    EXPECT_EQ(walls.Pixel(x - 10, y), lit.Pixel(x - 10, y) | 0xFF000000u);
    EXPECT_EQ(AlphaComponent(lit.Pixel(x, y)), table().LitAlpha);
    // Beyond the map a cell reads as a wall now.
    EXPECT_EQ(f.FMap->PixelS(-1, 0), 0xFF000000u);
}

TEST_P(BrivoVariantTest, LitLayerIsTheSequenceOfRegionFills) {
    const auto& full = FullCoverLights(variant);
    writeUserLights("Brivo.sav", {full[0], full[1]});
    TfrmBrivo& f = startBrivo();
    ASSERT_EQ(f.FLights.size(), 2u);
    TLight* a = f.FLights[0].get();
    TLight* b = f.FLights[1].get();
    EXPECT_EQ(litLayer(f), sequentialFills(f));

    // b unlit: its region stays cached, only it leaves the layer, and a's pixels are exactly
    // the lit picture at its alpha over transparent.
    TLight::SetLit(b, false);
    EXPECT_NE(b->FRegion, nullptr);
    const QImage onlyA = litLayer(f);
    EXPECT_EQ(onlyA, sequentialFills(f));
    const TBitmap32& pic = *f.FMapList->Bitmap(MapLit);
    int litPixels = 0;
    for (int y = 0; y < onlyA.height(); ++y)
        for (int x = 0; x < onlyA.width(); ++x)
            if (const QRgb p = onlyA.pixel(x, y); p != 0) {
                ++litPixels;
                ASSERT_EQ(p, pic.Pixel(x, y)) << x << "," << y;
            }
    EXPECT_GT(litPixels, 1000);

    // Overlap of two regions: brighter in variant 1, the same in variant 2.
    TLight::SetLit(b, true);
    const QImage both = litLayer(f);
    TLight::SetLit(a, false);
    const QImage onlyB = litLayer(f);
    TLight::SetLit(a, true);
    int overlap = 0;
    for (int y = 0; y < both.height(); ++y)
        for (int x = 0; x < both.width(); ++x)
            if (onlyA.pixel(x, y) != 0 && onlyB.pixel(x, y) != 0) {
                ++overlap;
                if (variant == 1)
                    ASSERT_GT(qAlpha(both.pixel(x, y)), qAlpha(onlyA.pixel(x, y)));
                else
                    ASSERT_EQ(both.pixel(x, y), onlyA.pixel(x, y));
            }
    EXPECT_GT(overlap, 0);

    // Lit again, a light gets a fresh region: moved without one, it lights from its new point.
    const long double before = b->FRegion->Area();
    b->SetGridPos(a->FGridX, a->FGridY);
    TLight::SetLit(b, true);
    EXPECT_EQ(b->FRegion->Area(), a->FRegion->Area());
    EXPECT_NE(b->FRegion->Area(), before);
    EXPECT_EQ(litLayer(f), sequentialFills(f));

    // A light that was never listed leaves the layer as it was when it goes.
    const QImage now = litLayer(f);
    {
        TLight stray;
        stray.SetGridPos(full[2].X, full[2].Y);
        TLight::SetLit(&stray, true);
        EXPECT_EQ(litLayer(f), now);
    }
    EXPECT_EQ(litLayer(f), now);
    EXPECT_EQ(f.imgField->Layers().Count(), 5 + 2);

    // Removing a listed light takes its region off.
    std::unique_ptr<TLight> gone = std::move(f.FLights[0]);
    f.FLights.erase(f.FLights.begin());
    gone.reset();
    EXPECT_EQ(litLayer(f), sequentialFills(f));
    EXPECT_EQ(f.imgField->Layers().Count(), 5 + 1);
}

TEST_P(BrivoVariantTest, LightSpritesAreCentredWithTruncation) {
    writeUserLights("Brivo.sav", {FullCoverLights(variant)[0]});
    TfrmBrivo& f = startBrivo();
    TLight& l = *f.FLights[0];
    const int px = TfrmBrivo::GridToPixel(l.FGridX), py = TfrmBrivo::GridToPixel(l.FGridY);
    // The square of half-width R around the light's pixel.
    const auto around = [&](int R) {
        return FloatRect(float(px - R), float(py - R), float(px + R), float(py + R));
    };
    EXPECT_EQ(l.FPixelX, px);
    EXPECT_EQ(l.FLayer->Location(), around(13));
    EXPECT_EQ(l.FLayer->Bitmap()->Image(), f.FSpriteList->Bitmap(SpritePlaced)->Image());
    // The cross is 20 pixels wide; no sprite keeps the layer's picture and moves it.
    l.SetSprite(f.FSpriteList->Bitmap(SpriteRefused));
    EXPECT_EQ(l.FLayer->Location(), around(10));
    l.SetPixelPos(101, 57);
    EXPECT_EQ(l.FLayer->Location(), FloatRect(91, 47, 111, 67));
    EXPECT_EQ(l.FLayer->Bitmap()->Image(), f.FSpriteList->Bitmap(SpriteRefused)->Image());
    EXPECT_EQ(l.FGridX, PixelToGridX(px, 60)); // the lattice point stays
    // A fresh light: a 1 by 1 transparent layer at (0, 0), above the earlier ones.
    TLight fresh;
    fresh.SetSprite(nullptr);
    EXPECT_EQ(fresh.FLayer->Location(), FloatRect(0, 0, 1, 1));
    EXPECT_GT(fresh.FLayer->Index(), l.FLayer->Index());
}

TEST_P(BrivoVariantTest, RegionBandIsTheBoundaryInTheHighlightColour) {
    const auto& full = FullCoverLights(variant);
    writeUserLights("Brivo.sav", {full[0], full[1]});
    TfrmBrivo& f = startBrivo();
    TLight& a = *f.FLights[0];
    TLight& b = *f.FLights[1];
    const TColor32 colour = table().HighlightColor & 0x00FFFFFFu;

    // Near an edge of the region (mitres at sharp corners reach a little further), in pixels
    // of the plan.
    auto edgeNear = [&](const TPolygon& region, int x, int y) {
        const double px = x + 0.5, py = y + 0.5;
        for (const TContour& c : region.Contours())
            for (size_t k = 0; k < c.size(); ++k) {
                const TVertex& p = c[k];
                const TVertex& q = c[(k + 1) % c.size()];
                const double ax = 10 * p.X + 10, ay = 10 * p.Y + 10;
                const double dx = 10 * (q.X - p.X), dy = 10 * (q.Y - p.Y);
                const double len2 = dx * dx + dy * dy;
                const double t =
                    len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0;
                if (std::hypot(px - ax - t * dx, py - ay - t * dy) <= 3) return true;
            }
        return false;
    };

    a.ShowRegionOutline();
    const QImage bandA = f.FOverlayLayer->Bitmap()->Image().copy();
    int drawn = 0;
    for (int y = 0; y < bandA.height(); ++y)
        for (int x = 0; x < bandA.width(); ++x)
            if (const QRgb p = bandA.pixel(x, y); p != 0) {
                ++drawn;
                ASSERT_EQ(p & 0x00FFFFFFu, colour) << x << "," << y;
                ASSERT_TRUE(edgeNear(*a.FRegion, x, y)) << x << "," << y;
            }
    EXPECT_GT(drawn, 200);
    EXPECT_FALSE(a.FRegion->GetPolygon32()->Antialiased);

    // Another band replaces it.
    b.ShowRegionOutline();
    const QImage bandB = f.FOverlayLayer->Bitmap()->Image().copy();
    f.FOverlayLayer->Bitmap()->Clear(0);
    b.ShowRegionOutline();
    EXPECT_EQ(f.FOverlayLayer->Bitmap()->Image(), bandB);
    EXPECT_NE(bandA, bandB);
}

TEST_P(BrivoVariantTest, LabelsFollowTheLitShare) {
    const TPlan& plan = shippedPlan(variant);
    const auto& full = FullCoverLights(variant);
    writeUserLights("Brivo.sav", {full[0]});
    TfrmBrivo& f = startBrivo();
    const long double share = plan.LitRegion(full[0].X, full[0].Y)->Area() * 100 / plan.FloorArea();
    EXPECT_EQ(f.FCoverage, share);
    EXPECT_EQ(f.lbLight->text(), QString::number(double(share), 'f', 2).replace('.', ',') + "%");
    EXPECT_EQ(f.lbPoints->text(), "1");

    // All but the last light of a whole-floor set: never shown as 100 per cent.
    std::vector<TLightPos> most(full.begin(), full.end() - 1);
    writeLights(home.cwd() / "most.qor-Brivo", most);
    TIniNameValueTree store((home.cwd() / "most.qor-Brivo").string());
    f.LoadSolution(&store);
    EXPECT_LT(f.FCoverage, FullCoverage);
    EXPECT_NE(f.lbLight->text(), "100,00%");
    EXPECT_EQ(f.lbPoints->text(), QString::number(most.size()));
    EXPECT_EQ(f.lbRecord->text(), "-");
}

TEST_P(BrivoVariantTest, WholeFloorSetCountsAsFullAndBecomesTheRecord) {
    const auto& full = FullCoverLights(variant);
    writeUserLights("Brivo.sav", full);
    TfrmBrivo& f = startBrivo();
    const int n = int(full.size());
    EXPECT_EQ(lights(), full);
    EXPECT_TRUE(IsFullCoverage(f.FCoverage));
    EXPECT_EQ(f.lbLight->text(), "100,00%");
    EXPECT_EQ(f.FRecord, n);
    EXPECT_EQ(f.lbRecord->text(), QString::number(n));
    EXPECT_EQ(storedLights(dataFile("Brivo.rec")), full);
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/lines"), "1");
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"), certificate(n));
    EXPECT_EQ(litLayer(f), sequentialFills(f));
}

// Loading lights a whole set at once; the lit layer, the labels and the files are what lighting
// each light in turn, with a repaint after each, gives (the record of a whole-floor set too).
TEST_P(BrivoVariantTest, LoadingASetEqualsLightingItsLightsOneByOne) {
    const TPlan& plan = shippedPlan(variant);
    const auto& full = FullCoverLights(variant);
    std::vector<TLightPos> spread;
    for (int32_t y = 0; y <= plan.Height(); ++y)
        for (int32_t x = 0; x <= plan.Width(); ++x)
            if (plan.IsOpen(x, y) && (x + 3 * y) % 7 == 0) spread.push_back({x, y});
    struct Case {
        const char* name;
        std::vector<TLightPos> lights;
    };
    const Case cases[] = {{"two", {full[0], full[1]}}, {"whole floor", full}, {"spread", spread}};
    struct Outcome {
        QImage lit;
        QStringList labels;
        long double coverage;
        int32_t record;
        std::vector<TLightPos> autosave;
        std::string recordStore;
    };
    const auto finish = [&](TfrmBrivo& f) {
        Outcome o{litLayer(f), {f.lbPoints->text(), f.lbLight->text(), f.lbRecord->text()},
                  f.FCoverage, f.FRecord,
                  {},          {}};
        form.reset();
        ShutdownTask();
        o.autosave = storedLights(dataFile("Brivo.sav"));
        o.recordStore = qortest::readFile(dataFile("Brivo.rec"));
        std::filesystem::remove_all(home.dataHome());
        return o;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeUserLights("Brivo.sav", c.lights);
        TfrmBrivo& loaded = startBrivo();
        ASSERT_EQ(lights(), c.lights);
        const Outcome together = finish(loaded);

        // The same lights placed, listed and lit one after another on an empty plan, then the
        // statistics as the start updates them.
        TfrmBrivo& placed = startBrivo();
        for (TLightPos p : c.lights) {
            auto light = std::make_unique<TLight>();
            light->SetGridPos(p.X, p.Y);
            light->SetSprite(placed.FSpriteList->Bitmap(SpritePlaced));
            TLight* raw = light.get();
            placed.FLights.push_back(std::move(light));
            TLight::SetLit(raw, true);
        }
        EXPECT_EQ(litLayer(placed), sequentialFills(placed));
        placed.UpdateStats(false);
        placed.UpdateStats(true);
        const Outcome inTurn = finish(placed);

        EXPECT_EQ(together.lit, inTurn.lit);
        EXPECT_EQ(together.labels, inTurn.labels);
        EXPECT_EQ(together.coverage, inTurn.coverage);
        EXPECT_EQ(together.record, inTurn.record);
        EXPECT_EQ(together.autosave, inTurn.autosave);
        EXPECT_EQ(together.recordStore, inTurn.recordStore);
    }
}

// Floor that a ring of wall encloses shows dark, not as a lit wall, and the hint counts it.
TEST_F(BrivoTest, FloorInsideAWallRingIsFloorOnTheWallsLayerAndInTheHint) {
    const TestVariant ring(home.cwd() / "ring", {"........", ".XXXXXX.", ".X....X.", ".X.XX.X.",
                                                 ".X....X.", ".XXXXXX.", "........"});
    TfrmBrivo& f = start(ring.table());
    EXPECT_EQ(f.FPlan.FloorArea(), 56 - 20);
    const TBitmap32& walls = *f.FWallsLayer->Bitmap();
    const TBitmap32& lit = *f.FMapList->Bitmap(MapLit);
    const auto centre = [](int32_t Cell) { return TfrmBrivo::GridToPixel(Cell) + 5; };
    struct Case {
        int32_t x, y;
        bool wall;
    };
    for (Case c : {Case{2, 2, false}, {5, 4, false}, {0, 0, false}, {1, 1, true}, {3, 3, true}}) {
        const TColor32 p = walls.Pixel(centre(c.x), centre(c.y));
        EXPECT_EQ(p, c.wall ? (lit.Pixel(centre(c.x), centre(c.y)) | 0xFF000000u) : 0u)
            << c.x << "," << c.y;
    }
    // No light: the hint blacks out the floor inside the ring as well as outside.
    f.imgFieldMouseLeave(nullptr);
    QTest::mousePress(f.btHint, Qt::LeftButton);
    const TBitmap32& overlay = *f.FOverlayLayer->Bitmap();
    EXPECT_EQ(overlay.Pixel(centre(2), centre(2)), 0xFF000000u);
    EXPECT_EQ(overlay.Pixel(centre(0), centre(0)), 0xFF000000u);
    EXPECT_EQ(overlay.Pixel(centre(3), centre(3)), 0u);
    QTest::mouseRelease(f.btHint, Qt::LeftButton);
}

// A window that cannot be made throws and leaves nothing behind that points at it, and it fails
// before the field takes a size (from which the layers are made); a sound window can be made
// afterwards.
TEST_F(BrivoTest, CreationThatFailsLeavesNoWindowBehind) {
    // Single wall cells two apart: four corners each, more than the tracing takes.
    std::vector<std::string> specks(101, std::string(101, '.'));
    for (size_t y = 0; y < specks.size(); y += 2)
        for (size_t x = 0; x < specks.size(); x += 2)
            specks[y][x] = 'X';
    const std::vector<std::string> plain = {"....", ".XX.", "...."};
    const auto small = (home.cwd() / "small.png").string();
    QImage sprite(25, 25, QImage::Format_ARGB32);
    sprite.fill(0xFFFF0000u);
    sprite.save(QString::fromStdString(small), "PNG");
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::function<void(const TestVariant&, TVariant&)> spoil;
    };
    const Case cases[] = {
        {"missing picture", plain,
         [](const TestVariant& v, TVariant&) { std::filesystem::remove(v.picture(MapDark)); }},
        {"sprite of another size", plain,
         [&](const TestVariant&, TVariant& t) { t.SpriteList[SpriteDragged] = small.c_str(); }},
        {"map whose walls cannot be traced", specks, [](const TestVariant&, TVariant&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestVariant pictures(home.cwd() / c.name, c.rows);
        TVariant table = pictures.table();
        c.spoil(pictures, table);
        MapWidth = MapHeight = -1;
        EXPECT_THROW(TfrmBrivo window(table), std::runtime_error);
        EXPECT_EQ(frmBrivo, nullptr);
        EXPECT_EQ(MapWidth, -1);
        EXPECT_EQ(MapHeight, -1);
        ShutdownTask();
    }
    TfrmBrivo& f = startBrivo();
    EXPECT_EQ(frmBrivo, &f);
    EXPECT_EQ(f.FPlan.FloorArea(), 1264);
}

// The coverage label writes the decimal separator that the stores write, whatever the locale
// offers: a separator the code page lacks becomes a point in both.
TEST_F(BrivoTest, CoverageLabelTakesTheSeparatorOfTheStores) {
    writeUserLights("Brivo.sav", {FullCoverLights(1)[0]});
    TfrmBrivo& f = startBrivo();
    const QString share = QString::number(double(f.FCoverage), 'f', 2);
    for (const QLocale& locale : {QLocale(QLocale::Russian, QLocale::Russia),
                                  QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Arabic, QLocale::Egypt)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        TIniNameValueTree store((home.cwd() / "float.ini").string());
        store.WriteFloat("half", 0.5L, 0);
        const std::string half = store.ReadString("half", "", 0);
        ASSERT_EQ(half.size(), 3u);
        f.UpdateStats(false);
        EXPECT_EQ(f.lbLight->text(), QString(share).replace('.', QChar(half[1])) + "%");
    }
    EXPECT_NE(QLocale(QLocale::Arabic, QLocale::Egypt).decimalPoint(), ".");
}

// Texts that look like mark-up show as they stand, character for character.
TEST_F(BrivoTest, LabelsShowTheirTextsAsTheyStand) {
    const std::string markUp = utf8ToCp("<b>Жирный</b> &amp; y<br>z");
    home.writeFile(home.cwd() / "Brivo-1.loc",
                   qortest::withLongValues(qortest::readFile(home.cwd() / "Brivo-1.loc"), markUp,
                                           markUp.size()));
    TfrmBrivo& f = startBrivo();
    for (const QLabel* label : f.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    for (const QLabel* label :
         {f.lbPressAndHold, f.lbRecordCaption, f.lbPointsCaption, f.lbLightCaption})
        EXPECT_EQ(label->text(), cp1251::toQString(markUp)) << label->objectName().toStdString();
}
