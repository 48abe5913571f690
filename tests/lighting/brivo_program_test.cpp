// Brivo1 as its program runs it: the main block from start to the files it leaves.
#include <QCoreApplication>

#include "brivo_fixture.h"
#include "full_cover.h"
#include "lighting/brivo_program.h"

TEST_F(BrivoTest, ProgramStartsFromTheAutosaveAndLeavesItsFilesAtExit) {
    const auto& full = FullCoverLights(1);
    // Three lights do not light the whole floor, so the start loads them as work but sets no
    // record.
    const std::vector<TLightPos> work = {full[0], full[1], full[2]};
    writeUserLights("Brivo.sav", work);
    ShowStatementOnFirstShow = true;
    // RunBrivo returns the callback's value, checked as 5 below.
    const int rc = RunBrivo(Variant1, [&](TfrmBrivo& w) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.FLights.size(), 3u);
        EXPECT_EQ(w.lbPoints->text(), "3");
        EXPECT_EQ(w.lbRecord->text(), "-");
        w.N9->trigger(); // the user manual, counted
        w.N7->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        return 5;
    });
    EXPECT_EQ(rc, 5);
    EXPECT_EQ(frmBrivo, nullptr);
    // Two showings: the statement at the first showing and the manual from N9.
    EXPECT_EQ(helpShown, 2);
    EXPECT_EQ(storedLights(dataFile("Brivo.sav")), work);
    EXPECT_EQ(storedString(dataFile("Brivo.sav"), "/etc/level"), "1");
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/etc/level"), "1");
    // The record store is written even without a record, with no "vertices" entry.
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "vertices"), "<none>");
    EXPECT_EQ(storedString(dataFile("Brivo.stat"), "/help/usermanual"), "1");
    EXPECT_TRUE(std::filesystem::exists(dataFile("Brivo.set")));
}
