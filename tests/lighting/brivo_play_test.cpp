// Brivo1 played from start to exit with the mouse alone, through the program's own main block,
// then started again.
#include <QCoreApplication>
#include <QTest>

#include "brivo_fixture.h"
#include "full_cover.h"
#include "lighting/brivo_plan.h"
#include "lighting/brivo_program.h"

namespace {

// Converts each axis with GridToPixel. For example, lattice column 0 maps to pixel 10 and column
// 60 to pixel 610.
QPoint pixelOf(TLightPos P) {
    return {TfrmBrivo::GridToPixel(P.X), TfrmBrivo::GridToPixel(P.Y)};
}

// Scans from 1 on both axes, row by row, so the first blocked lattice point in reading order comes
// back. If none is found the result is (-1, -1).
TLightPos firstBlocked(TfrmBrivo& W) {
    const Bitmap32CellMap cells(*W.FMap);
    for (int32_t j = 1; j < MapHeight; ++j)
        for (int32_t i = 1; i < MapWidth; ++i)
            if (IsBlockedPoint(cells, i, j)) return {i, j};
    return {-1, -1};
}

} // namespace

TEST_F(BrivoTest, PlayerLightsTheWholeFloorByMouseAndFindsItAgainAtTheNextStart) {
    // The click order of this whole-floor set is also the order that every later list and store
    // comparison expects.
    const std::vector<TLightPos>& full = FullCoverLights(1);
    const int n = int(full.size());
    const auto solution = home.cwd() / "solved.qor-Brivo";
    ShowStatementOnFirstShow = true;
    RunBrivo(Variant1, [&](TfrmBrivo& w) {
        // Lets the window finish showing before any synthetic mouse event reaches the field.
        QCoreApplication::processEvents();
        QWidget* field = w.imgField;
        const auto move = [&](TLightPos P) { QTest::mouseMove(field, pixelOf(P)); };
        // Moves the mouse before pressing, as a real pointer does, so the field already knows the
        // point under the mouse when the press arrives.
        const auto press = [&](TLightPos P, Qt::MouseButton B) {
            move(P);
            QTest::mousePress(field, B, Qt::NoModifier, pixelOf(P));
        };
        const auto release = [&](TLightPos P, Qt::MouseButton B) {
            QTest::mouseRelease(field, B, Qt::NoModifier, pixelOf(P));
        };
        const auto click = [&](TLightPos P, Qt::MouseButton B = Qt::LeftButton) {
            press(P, B);
            release(P, B);
        };
        const auto drag = [&](TLightPos From, TLightPos To) {
            press(From, Qt::LeftButton);
            move(To);
            release(To, Qt::LeftButton);
        };
        // Reads the lights in FLights order, so each comparison checks their order as well as
        // their places.
        const auto placed = [&] {
            std::vector<TLightPos> out;
            for (const auto& l : w.FLights)
                out.push_back({l->FGridX, l->FGridY});
            return out;
        };
        const TLightPos blocked = firstBlocked(w);

        EXPECT_EQ(w.lbPoints->text(), "0");
        click(full[0]);
        click(full[1]);
        EXPECT_EQ(placed(), (std::vector<TLightPos>{full[0], full[1]}));
        EXPECT_EQ(w.lbPoints->text(), "2");
        const QString twoLit = w.lbLight->text();
        EXPECT_NE(twoLit, "0,00%");
        // The moved light keeps its place in the list: full[1] becomes full[2] in the second slot.
        drag(full[1], full[2]);
        EXPECT_EQ(placed(), (std::vector<TLightPos>{full[0], full[2]}));
        drag(full[2], blocked); // refused: back where it was
        click(blocked);         // refused: the new light vanishes
        drag(full[2], full[0]); // refused: taken
        EXPECT_EQ(placed(), (std::vector<TLightPos>{full[0], full[2]}));
        // A right click removes a light. With both gone, the record stays "-" because no
        // whole-floor set has been placed yet.
        click(full[2], Qt::RightButton);
        click(full[0], Qt::RightButton);
        EXPECT_TRUE(w.FLights.empty());
        EXPECT_EQ(w.lbPoints->text(), "0");
        EXPECT_EQ(w.lbLight->text(), "0,00%");
        EXPECT_EQ(w.lbRecord->text(), "-");

        // Lighting every point of the set gives 100% and makes its size, n, the record.
        for (TLightPos p : full)
            click(p);
        EXPECT_EQ(placed(), full);
        EXPECT_EQ(w.lbLight->text(), "100,00%");
        EXPECT_EQ(w.lbPoints->text(), QString::number(n));
        EXPECT_EQ(w.lbRecord->text(), QString::number(n));

        // The mouse goes over to the button: nothing is dark, so nothing is shown.
        QEvent leave(QEvent::Leave);
        // Removes the hover state first, so that nothing the hovered light draws on the overlay is
        // counted below.
        QCoreApplication::sendEvent(field, &leave);
        QTest::mousePress(w.btHint, Qt::LeftButton);
        const TBitmap32& overlay = *w.FOverlayLayer->Bitmap();
        // The hint marks dark floor on the overlay. With the whole floor lit, every pixel must
        // stay zero.
        int shown = 0;
        for (int y = 0; y < overlay.Height(); ++y)
            for (int x = 0; x < overlay.Width(); ++x)
                shown += overlay.Pixel(x, y) != 0;
        EXPECT_EQ(shown, 0);
        QTest::mouseRelease(w.btHint, Qt::LeftButton);

        // Queues the file name that the save dialog will return.
        script.file(solution.string());
        w.N5->trigger(); // the solution kept in a file as well

        w.N7->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        return 0;
    });
    EXPECT_EQ(helpShown, 1); // the statement at the first showing
    EXPECT_EQ(storedLights(dataFile("Brivo.sav")), full);
    EXPECT_EQ(storedLights(dataFile("Brivo.rec")), full);
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"), certificate(n));
    EXPECT_EQ(storedLights(solution), full);
    EXPECT_EQ(storedString(dataFile("Brivo.stat"), "/fileoperations/save-click"), "1");
    EXPECT_EQ(storedString(dataFile("Brivo.stat"), "/fileoperations/save"), "1");

    // The next start shows the work and the record as they were left.
    ShowStatementOnFirstShow = true;
    RunBrivo(Variant1, [&](TfrmBrivo& w) {
        QCoreApplication::processEvents();
        EXPECT_EQ(w.FLights.size(), full.size());
        // Bounded by both sizes, so a size mismatch reported above cannot index past either
        // vector.
        for (size_t i = 0; i < full.size() && i < w.FLights.size(); ++i) {
            EXPECT_EQ(w.FLights[i]->FGridX, full[i].X);
            EXPECT_EQ(w.FLights[i]->FGridY, full[i].Y);
        }
        EXPECT_EQ(w.lbLight->text(), "100,00%");
        EXPECT_EQ(w.lbRecord->text(), QString::number(n));
        w.N7->trigger();
        return 0;
    });
}
