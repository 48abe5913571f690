// The running window driven with the mouse: editing, record, files, autosave, settings, texts.
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <cerrno>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "app/application.h"
#include "kesta_fixture.h"
#include "spanning_tree/kesta_program.h"
#include "stores/store_file.h"

namespace {
// Same conversion as in the record tests: a UTF-8 literal to the code-page bytes of stores and
// boxes.
std::string cp(const char* utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8));
}
// Turns a brace list into a vector so it compares directly with fieldPoints().
std::vector<std::pair<int, int>> pts(std::initializer_list<std::pair<int, int>> l) {
    return l;
}
} // namespace

// Points snap to the nearest node, a multiple of 13 pixels, so 27 and 25 both become 26. One point
// has length 0. (26,26) to (26,91) is 65 pixels, shown as 65/13 = 5,00. With automatic
// recalculation on, the recalc button stays disabled and every change is autosaved.
TEST_F(KestaTest, ClickAddsAPointAndRecalculates) {
    start();
    click(27, 25); // snaps to (26, 26)
    EXPECT_EQ(fieldPoints(), pts({{26, 26}}));
    EXPECT_EQ(form->lblPoints->text(), QString::fromUtf8("Точек на поле: 1"));
    EXPECT_EQ(form->FCurLength, 0.0L);
    click(26, 91);
    EXPECT_EQ(fieldPoints(), pts({{26, 26}, {26, 91}}));
    EXPECT_EQ(form->FCurLength, 65.0L);
    EXPECT_EQ(form->lblCurrentLength->text(), QString::fromUtf8("Текущая длина: 5,00"));
    EXPECT_FALSE(form->btnReCalc->isEnabled());
    EXPECT_TRUE(form->FClimberAllowed);
    // The autosave holds each point under its 1-based index; the second point's y is 91.
    auto sav = readStore("kesta.sav");
    EXPECT_EQ(sav->ReadInteger("points/count", 0, 0), 2);
    EXPECT_EQ(sav->ReadInteger("points/y_pos", 0, 2), 91);

    // A click on a point without moving it is a change: wiped and computed again.
    click(26, 91);
    EXPECT_EQ(fieldPoints(), pts({{26, 26}, {26, 91}}));
    EXPECT_EQ(form->FCurLength, 65.0L);
    // Right press on a free node, a middle press anywhere: nothing changes.
    click(200, 200, Qt::RightButton);
    click(26, 26, Qt::MiddleButton);
    EXPECT_EQ(fieldPoints().size(), 2u);
}

// With the box unticked, a change clears the length to 0 and shows a dash. It also enables the
// recalc button and is still autosaved. The button then computes (26,26)-(65,26) = 39 pixels and
// disables itself again.
TEST_F(KestaTest, WithoutAutomaticRecalculationAChangeIsSavedAndTheButtonEnabled) {
    start();
    form->chkAuto->setChecked(false);
    click(26, 26);
    click(65, 26);
    EXPECT_EQ(form->FCurLength, 0.0L);
    EXPECT_EQ(form->lblCurrentLength->text(), QString::fromUtf8("Текущая длина: -"));
    EXPECT_TRUE(form->btnReCalc->isEnabled());
    EXPECT_EQ(readStore("kesta.sav")->ReadInteger("points/count", 0, 0), 2);
    QTest::mouseClick(form->btnReCalc, Qt::LeftButton);
    EXPECT_EQ(form->FCurLength, 39.0L);
    EXPECT_FALSE(form->btnReCalc->isEnabled());
    // Ticking the box saves both settings at once and recalculates.
    form->chkAuto->setChecked(true);
    auto set = readStore("kesta.set");
    // AutoUpdate is read with default false, so true shows that it was written.
    EXPECT_TRUE(set->ReadBool("/settings/AutoUpdate", false, 0));
}

// A load in manual mode places the loaded points and beeps once. It leaves the length at 0 with
// the button enabled, and autosaves the new points with length 0.
TEST_F(KestaTest, ALoadWithoutAutomaticRecalculationIsKeptAndWaitsForTheButton) {
    start();
    form->chkAuto->setChecked(false);
    click(26, 26);
    click(65, 26);
    QTest::mouseClick(form->btnReCalc, Qt::LeftButton);
    ASSERT_FALSE(form->btnReCalc->isEnabled());
    const auto loaded = pts({{13, 13}, {130, 13}, {130, 130}});
    const std::string file = writePointFile("three.qor-kesta", "3", loaded);
    // The scripted answers say Yes to the question before loading and choose the written file in
    // the open dialog.
    script.button(shell::IDYES).file(file);
    QTest::mouseClick(form->btnLoad, Qt::LeftButton);
    EXPECT_EQ(fieldPoints(), loaded);
    EXPECT_EQ(form->lblPoints->text(), QString::fromUtf8("Точек на поле: 3"));
    EXPECT_EQ(form->FCurLength, 0.0L);
    EXPECT_EQ(form->lblCurrentLength->text(), QString::fromUtf8("Текущая длина: -"));
    EXPECT_TRUE(form->btnReCalc->isEnabled());
    EXPECT_EQ(uiseam::shown(uiseam::Kind::Beep).size(), 1u);
    {
        auto sav = readStore("kesta.sav");
        EXPECT_EQ(sav->ReadInteger("points/count", 0, 0), 3);
        // The length is read with default -1, so the 0 comes from the store, not from the default.
        EXPECT_EQ(sav->ReadFloat("points/length", -1, 0), 0.0L);
        EXPECT_EQ(sav->ReadInteger("points/x_pos", 0, 3), 130);
        EXPECT_EQ(sav->ReadInteger("points/y_pos", 0, 3), 130);
    }
    // The loaded points are the work of the next start.
    form.reset();
    // After the restart the autosave supplies the three points, and the tree is computed at start
    // although the mode is manual.
    ShutdownTask();
    start();
    EXPECT_EQ(fieldPoints(), loaded);
    EXPECT_EQ(form->FCurLength, treeLength(loaded));
}

// A press on a point starts a drag: FDragActive is set and DragIndex holds the point's index, 0
// here. The cursor picture follows the raw mouse position while the point sits on the nearest
// node: (60,70) becomes (65,65).
TEST_F(KestaTest, DragMovesAPointAndADropOnATakenNodePutsItBack) {
    start();
    click(26, 26);
    click(130, 130);
    press(26, 26);
    EXPECT_TRUE(form->FDragActive);
    EXPECT_EQ(DragIndex, 0);
    move(60, 70);
    EXPECT_EQ(form->FCursorPoint->GetX(), 60);                  // the picture follows the mouse
    EXPECT_EQ(fieldPoints()[0], (std::pair<int, int>{65, 65})); // the point sits on the node
    // A right press while dragging never deletes the dragged point.
    QTest::mousePress(view(), Qt::RightButton, Qt::NoModifier, QPoint(60, 70));
    QTest::mouseRelease(view(), Qt::RightButton, Qt::NoModifier, QPoint(60, 70));
    EXPECT_EQ(form->FPoints->Count(), 2);
    // (61,64) also snaps to (65,65). The release ends the drag and sets DragIndex back to -1.
    move(61, 64);
    release(61, 64);
    EXPECT_FALSE(form->FDragActive);
    EXPECT_EQ(DragIndex, -1);
    EXPECT_EQ(fieldPoints(), pts({{65, 65}, {130, 130}}));

    // Onto the other point: back where the drag began.
    press(65, 65);
    // (131,129) snaps to (130,130), which is taken, so the point returns to (65,65).
    move(131, 129);
    release(131, 129);
    EXPECT_EQ(fieldPoints(), pts({{65, 65}, {130, 130}}));
    // A release beyond the edge lands on the border node.
    press(65, 65);
    // (600,10) is held to the last column, 429 = 33×13, and to row 13.
    move(600, 10);
    release(600, 10);
    EXPECT_EQ(fieldPoints()[0], (std::pair<int, int>{429, 13}));
}

// A second button pressed and released while the left one drags: the drop is what counts.
TEST_F(KestaTest, ASecondButtonDuringADragChangesNothingAndTheDropCounts) {
    // Each case drags the first point through one node to another while a second button clicks
    // mid-drag, in automatic and in manual mode. The mouse is kept off the node centres so
    // snapping is exercised.
    start();
    click(26, 26);
    click(130, 130);
    const struct {
        const char* name;
        Qt::MouseButton second;
        bool automatic;
        std::pair<int, int> via, to;
    } cases[] = {
        {"right, automatic", Qt::RightButton, true, {65, 65}, {91, 26}},
        {"middle, automatic", Qt::MiddleButton, true, {65, 91}, {26, 195}},
        {"right, by hand", Qt::RightButton, false, {91, 91}, {208, 39}},
        {"middle, by hand", Qt::MiddleButton, false, {39, 39}, {13, 403}},
    };
    std::pair<int, int> at = {26, 26};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ticking or unticking the box may recalculate and save, so the autosave is read after it
        // as the baseline.
        form->chkAuto->setChecked(c.automatic);
        const std::string sav = qortest::readFile(dataFile("kesta.sav"));
        press(at.first, at.second);
        move(c.via.first + 2, c.via.second - 1);
        // The second button's press and release leave the drag active and the count at 2. The
        // length is cleared to 0 with a dash, and the autosave is untouched until the drop.
        QTest::mousePress(view(), c.second, Qt::NoModifier, QPoint(c.via.first, c.via.second));
        QTest::mouseRelease(view(), c.second, Qt::NoModifier, QPoint(c.via.first, c.via.second));
        EXPECT_TRUE(form->FDragActive);
        EXPECT_EQ(form->FPoints->Count(), 2);
        EXPECT_EQ(form->FCurLength, 0.0L);
        EXPECT_EQ(form->lblCurrentLength->text(), QString::fromUtf8("Текущая длина: -"));
        EXPECT_EQ(qortest::readFile(dataFile("kesta.sav")), sav);
        // The drop at an offset of +1,+2 snaps to c.to, which is autosaved as point 1. In
        // automatic mode the length is recomputed and the button disabled; in manual mode it stays
        // 0 and the button enabled.
        move(c.to.first + 1, c.to.second + 2);
        release(c.to.first + 1, c.to.second + 2);
        EXPECT_FALSE(form->FDragActive);
        EXPECT_EQ(fieldPoints(), pts({c.to, {130, 130}}));
        auto stored = readStore("kesta.sav");
        EXPECT_EQ(stored->ReadInteger("points/x_pos", 0, 1), c.to.first);
        EXPECT_EQ(stored->ReadInteger("points/y_pos", 0, 1), c.to.second);
        if (c.automatic) {
            EXPECT_EQ(form->FCurLength, treeLength({c.to, {130, 130}}));
            EXPECT_FALSE(form->btnReCalc->isEnabled());
        } else {
            EXPECT_EQ(form->FCurLength, 0.0L);
            EXPECT_EQ(form->lblCurrentLength->text(), QString::fromUtf8("Текущая длина: -"));
            EXPECT_TRUE(form->btnReCalc->isEnabled());
        }
        // The next case starts its drag where this one dropped.
        at = c.to;
    }
}

// Removing the middle of three points in a row leaves (26,26) and (78,26), 52 pixels apart. With
// one point left the label shows a dash and the autosave count is 1.
TEST_F(KestaTest, RightPressRemovesAPoint) {
    start();
    click(26, 26);
    click(52, 26);
    click(78, 26);
    click(52, 26, Qt::RightButton);
    EXPECT_EQ(fieldPoints(), pts({{26, 26}, {78, 26}}));
    EXPECT_EQ(form->FCurLength, 52.0L);
    click(26, 26, Qt::RightButton);
    EXPECT_EQ(form->FPoints->Count(), 1);
    EXPECT_EQ(form->lblCurrentLength->text(), QString::fromUtf8("Текущая длина: -"));
    EXPECT_EQ(readStore("kesta.sav")->ReadInteger("points/count", 0, 0), 1);
}

// a has its first point in the corner (429,13). Its 19 clicks reach the limit, set the record and
// show one box.
TEST_F(KestaTest, NineteenClickedPointsMakeARecordAndTheTwentiethPressChangesNothing) {
    start();
    auto a = spread19();
    a[0] = {429, 13};
    for (auto [x, y] : a)
        click(x, y);
    ASSERT_EQ(form->FPoints->Count(), 19);
    const long double la = treeLength(a);
    EXPECT_EQ(form->FCurLength, la);
    auto rec = readStore("kesta.rec");
    EXPECT_EQ(rec->ReadInteger("points/count", 0, 0), 19);
    EXPECT_EQ(rec->ReadString("/Certificate/line", "", 0),
              cp("Кеста-1, длина дерева: ") + kestaNumber(la / 13));
    ASSERT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), 1u);
    EXPECT_TRUE(form->lblRecord->isEnabled());

    // With 19 points on the field, a click on a free node adds nothing and keeps the length.
    click(221, 234); // a free node
    EXPECT_EQ(form->FPoints->Count(), 19);
    EXPECT_EQ(form->FCurLength, la);

    // Moving that point to the corner lengthens the tree: a new record.
    auto b = a;
    // b moves the first point to (13,13), spread19's own first point, and the assertion checks
    // that this is longer.
    b[0] = {13, 13};
    ASSERT_GT(treeLength(b), la);
    press(a[0].first, a[0].second);
    move(13, 13);
    release(13, 13);
    EXPECT_EQ(form->FCurLength, treeLength(b));
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), 2u);
    EXPECT_EQ(BestLength, treeLength(b));
}

TEST_F(KestaTest, SaveAndLoadThroughTheDialogs) {
    start();
    // Nothing to save: a warning and no dialog.
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    // The warning is the only box, and no save dialog opens.
    ASSERT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), 1u);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox)[0].flags & 0xF0, 0x30u);
    EXPECT_TRUE(uiseam::shown(uiseam::Kind::SaveDialog).empty());

    click(26, 26);
    click(26, 91);
    click(91, 91);
    // The three points (26,26), (26,91) and (91,91) form a tree of 65+65 = 130 pixels. The saved
    // file stores that length with the count, the positions and /etc/level.
    const std::string saved = (home.documents() / "three.qor-kesta").string();
    script.file(saved);
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    {
        TIniNameValueTree f(saved, TIniNameValueTree::Access::ReadOnly);
        EXPECT_EQ(f.ReadInteger("points/count", 0, 0), 3);
        EXPECT_EQ(f.ReadInteger("points/x_pos", 0, 3), 91);
        EXPECT_EQ(f.ReadInteger("/etc/level", 0, 0), 1);
        EXPECT_NEAR(double(f.ReadFloat("points/length", 0, 0)), 130.0, 1e-9);
    }
    // A successful save beeps once.
    EXPECT_EQ(uiseam::shown(uiseam::Kind::Beep).size(), 1u);

    // Corrupted counts: the error box, the field as it was. Each load first asks (Yes).
    const std::string zero = writePointFile("zero.qor-kesta", "0", {});
    const std::string twenty = writePointFile("twenty.qor-kesta", "20", {});
    const std::string none = writePointFile("none.qor-kesta", "", {{13, 13}});
    // Count 0, count 20 and a missing count are each rejected with the error box, and the three
    // points stay on the field.
    for (const std::string& f : {zero, twenty, none}) {
        script.button(shell::IDYES).file(f);
        QTest::mouseClick(form->btnLoad, Qt::LeftButton);
        auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
        EXPECT_EQ(boxes.back().text,
                  cp("Файл повреждён или не содержит набора точек (допустимо от 1 до 19 точек)."));
        EXPECT_EQ(boxes.back().flags & 0xF0, 0x10u);
        EXPECT_EQ(fieldPoints().size(), 3u) << f;
    }
    // No to the question: no dialog opens.
    const size_t dialogs = uiseam::shown(uiseam::Kind::OpenDialog).size();
    // Answering No to the question before loading opens no dialog.
    script.button(shell::IDNO);
    QTest::mouseClick(form->btnLoad, Qt::LeftButton);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::OpenDialog).size(), dialogs);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).back().flags & 0xFFF, 0x34u);

    // Off-grid coordinates snap; points beyond the field land on the border.
    const std::string odd = writePointFile("odd.qor-kesta", "2", {{20, 20}, {1000, 5}});
    // (20,20) snaps to (26,26) and (1000,5) is held to (429,13), so the length is sqrt(403²+13²)
    // pixels.
    const std::string before = qortest::readFile(odd);
    script.button(shell::IDYES).file(odd);
    QTest::mouseClick(form->btnLoad, Qt::LeftButton);
    EXPECT_EQ(fieldPoints(), pts({{26, 26}, {429, 13}}));
    EXPECT_EQ(form->FCurLength, std::sqrt(403.0L * 403.0L + 13.0L * 13.0L));
    EXPECT_EQ(qortest::readFile(odd), before); // the chosen file is never written
    // The load beeps, as the earlier save did: two beeps in all.
    EXPECT_EQ(uiseam::shown(uiseam::Kind::Beep).size(), 2u);

    // Saving 1 point over the file of 3 keeps the old higher entries.
    click(26, 26, Qt::RightButton);
    // Removing (26,26) leaves only (429,13). Saved over the three-point file, count becomes 1 and
    // x_pos#1 becomes 429, while x_pos#3 still holds 91 from before.
    script.file(saved);
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    TIniNameValueTree f(saved, TIniNameValueTree::Access::ReadOnly);
    EXPECT_EQ(f.ReadInteger("points/count", 0, 0), 1);
    EXPECT_EQ(f.ReadInteger("points/x_pos", 0, 1), 429);
    EXPECT_EQ(f.ReadInteger("points/x_pos", 0, 3), 91);
}

// A save whose file is not written says so in an error box, with no beep; an old file of the
// name stays as it was. Root writes anywhere, so the full disk and the folder that takes no new
// file are the store's injected faults; a pipe, a socket (which nobody can open for reading)
// and a file too large to be read are chosen files that cannot be taken as a store at all.
TEST_F(KestaTest, ASaveThatIsNotWrittenSaysSo) {
    // The guard resets the injected faults when the test leaves.
    const storefile::InjectedFaultsReset faultsEnd;
    start();
    click(26, 26);
    click(91, 91);
    const std::string old = "[/points/]\r\ncount=1\r\nx_pos#1=13\r\ny_pos#1=13\r\n\r\n";
    // Before is what stands at the chosen path before the save. Written says whether the save is
    // expected to succeed despite the faults.
    enum class Before { Nothing, Store, Pipe, Unreadable, TooLarge };
    struct Case {
        const char* name;
        Before before;
        storefile::InjectedFaults faults;
        bool written;
    };
    const Case cases[] = {
        {"full disk, new file", Before::Nothing, {.temporaryFile = ENOSPC}, false},
        {"folder takes no new file, new file", Before::Nothing, {.temporaryFile = EACCES}, false},
        {"full disk, old file too short for the new text",
         Before::Store,
         {.temporaryFile = ENOSPC, .reserve = ENOSPC},
         false},
        {"full disk, old file rewritten in place", Before::Store, {.temporaryFile = ENOSPC}, true},
        {"folder takes no new file, full disk, old file", Before::Store, {EACCES, ENOSPC}, false},
        {"folder takes no new file, old file rewritten in place", Before::Store, {EACCES}, true},
        {"a named pipe", Before::Pipe, {}, false},
        {"a file that cannot be opened for reading", Before::Unreadable, {}, false},
        {"a file over 64 MiB", Before::TooLarge, {}, false},
    };
    // 64 << 20 is 67,108,864 bytes, so the file is one byte over 64 MiB.
    const std::uintmax_t tooLarge = (std::uintmax_t{64} << 20) + 1;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file, save1 to save9, so no case sees another's leftover.
        const auto file = home.cwd() / ("save" + std::to_string(++i) + ".qor-kesta");
        switch (c.before) {
        case Before::Nothing:
            break;
        case Before::Store:
            home.writeFile(file.filename(), old);
            break;
        case Before::Pipe:
            // mkfifo must succeed, otherwise the case cannot exercise a pipe.
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
            break;
        case Before::Unreadable:
            qortest::makeUnreadable(file);
            break;
        case Before::TooLarge:
            home.writeFile(file.filename(), old);
            // resize_file pads with zero bytes, so the file still begins with the old text, as
            // checked below.
            std::filesystem::resize_file(file, tooLarge);
            break;
        }
        const std::size_t boxes = uiseam::shown(uiseam::Kind::MessageBox).size();
        const std::size_t beeps = uiseam::shown(uiseam::Kind::Beep).size();
        // The faults apply only to this one save and are cleared right after it.
        storefile::injectedFaults() = c.faults;
        script.file(file.string());
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        storefile::injectedFaults() = {};
        const auto shownBoxes = uiseam::shown(uiseam::Kind::MessageBox);
        // Success means no new box, one more beep, and a file holding the 2 current points.
        if (c.written) {
            EXPECT_EQ(shownBoxes.size(), boxes);
            EXPECT_EQ(uiseam::shown(uiseam::Kind::Beep).size(), beeps + 1);
            EXPECT_EQ(TIniNameValueTree(file.string(), TIniNameValueTree::Access::ReadOnly)
                          .ReadInteger("points/count", 0, 0),
                      2);
            continue;
        }
        // Failure means no beep and exactly one error box with the window's caption. The path is
        // left as it was: absent, unchanged, still a pipe or socket, or still oversized with the
        // old text at its head.
        EXPECT_EQ(uiseam::shown(uiseam::Kind::Beep).size(), beeps);
        ASSERT_EQ(shownBoxes.size(), boxes + 1);
        EXPECT_EQ(shownBoxes.back().text, cp("Не удалось сохранить файл решения."));
        EXPECT_EQ(shownBoxes.back().caption, cp("Кеста — самое длинное минимальное дерево"));
        EXPECT_EQ(shownBoxes.back().flags, shell::MB_OK | shell::MB_ICONERROR);
        switch (c.before) {
        case Before::Nothing:
            EXPECT_FALSE(std::filesystem::exists(file));
            break;
        case Before::Store:
            EXPECT_EQ(qortest::readFile(file), old);
            break;
        case Before::Pipe:
            EXPECT_TRUE(std::filesystem::is_fifo(file));
            break;
        case Before::Unreadable:
            // makeUnreadable leaves a socket at the path, as this check relies on.
            EXPECT_TRUE(std::filesystem::is_socket(file));
            break;
        case Before::TooLarge: {
            EXPECT_EQ(std::filesystem::file_size(file), tooLarge);
            std::ifstream in(file, std::ios::binary);
            std::string head(old.size(), '\0');
            in.read(head.data(), std::streamsize(head.size()));
            EXPECT_EQ(head, old);
            break;
        }
        }
    }
    // A cancelled dialog says nothing.
    const std::size_t boxes = uiseam::shown(uiseam::Kind::MessageBox).size();
    const std::size_t beeps = uiseam::shown(uiseam::Kind::Beep).size();
    // The cancelled dialog still counts as a shown save dialog, nine cases plus this one, but adds
    // no box and no beep.
    script.cancel();
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::SaveDialog).size(), std::size(cases) + 1);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), boxes);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::Beep).size(), beeps);
}

// The autosave from the first run restores the three points and their 130-pixel tree at the next
// start.
TEST_F(KestaTest, AutosaveIsRestoredAtTheNextStartAndClearingEmptiesIt) {
    start();
    click(26, 26);
    click(26, 91);
    click(91, 91);
    form.reset();
    ShutdownTask();

    start();
    EXPECT_EQ(fieldPoints(), pts({{26, 26}, {26, 91}, {91, 91}}));
    EXPECT_EQ(form->FCurLength, 130.0L);
    EXPECT_EQ(form->lblPoints->text(), QString::fromUtf8("Точек на поле: 3"));

    // Clearing asks with No as default; No keeps everything, Yes empties field and autosave.
    script.button(shell::IDNO);
    // After No the field keeps its 3 points.
    QTest::mouseClick(form->btnClear, Qt::LeftButton);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).back().flags & 0xF00, 0x100u);
    EXPECT_EQ(fieldPoints().size(), 3u);
    script.button(shell::IDYES);
    // After Yes the field is empty and the label shows 0 rather than a dash. The autosave count is
    // 0, read with default -1 to tell it from a missing entry, and the next start shows no points.
    QTest::mouseClick(form->btnClear, Qt::LeftButton);
    EXPECT_EQ(fieldPoints().size(), 0u);
    EXPECT_EQ(form->lblCurrentLength->text(), QString::fromUtf8("Текущая длина: 0"));
    EXPECT_EQ(readStore("kesta.sav")->ReadInteger("points/count", -1, 0), 0);
    form.reset();
    ShutdownTask();
    start();
    EXPECT_EQ(fieldPoints().size(), 0u);
}

// At the first start both boxes are ticked, the recalc button and the record label are disabled,
// and the statement help has been shown once.
TEST_F(KestaTest, SettingsAreStoredAndAppliedAtStart) {
    start();
    // A fixed client area of 620 by 440 beside the menu, no maximise button.
    EXPECT_EQ(form->centralWidget()->size(), QSize(620, 440));
    EXPECT_EQ(form->ImgView->geometry(), QRect(0, 0, 440, 440));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->lblAllPoints->text(), QString::fromUtf8("Всего точек: 19"));
    EXPECT_EQ(form->lblRecord->text(), QString::fromUtf8("Рекорд: 0"));
    // The check boxes' texts are wrapped to their width.
    EXPECT_EQ(form->chkAuto->text(), QString::fromUtf8("Пересчитывать\nавтоматически"));
    EXPECT_EQ(form->chkClimber->text(), QString::fromUtf8("Скалолаз"));
    EXPECT_TRUE(form->chkAuto->isChecked());
    EXPECT_TRUE(form->chkClimber->isChecked());
    EXPECT_FALSE(form->btnReCalc->isEnabled());
    EXPECT_FALSE(form->lblRecord->isEnabled());
    EXPECT_EQ(helpShown, 1); // the statement at the first start
    click(26, 26);
    click(26, 91);
    // Both boxes are unticked here. Below, AutoUpdate and Climber are read with default true, so
    // false shows they were stored.
    form->chkAuto->setChecked(false);
    form->chkClimber->setChecked(false);
    form.reset(); // saves the settings
    ShutdownTask();
    auto set = readStore("kesta.set");
    EXPECT_FALSE(set->ReadBool("/settings/AutoUpdate", true, 0));
    EXPECT_FALSE(set->ReadBool("/settings/Climber", true, 0));

    start();
    EXPECT_EQ(form->FCurLength, 65.0L); // the restored field is computed all the same
    // Manual mode comes back at start, so the recalc button is enabled.
    EXPECT_FALSE(form->chkAuto->isChecked());
    EXPECT_FALSE(form->chkClimber->isChecked());
    EXPECT_TRUE(form->btnReCalc->isEnabled());
}

// With the text file removed every text becomes a dash. Labels that join a text to a value show
// the dash followed by the value, e.g. 5,00 for two points 65 pixels apart.
TEST_F(KestaTest, MissingTextsShowDashes) {
    std::filesystem::remove(home.cwd() / "kesta-1.loc");
    start();
    EXPECT_EQ(form->windowTitle(), " - ");
    EXPECT_EQ(form->btnReCalc->text(), " - ");
    EXPECT_EQ(form->chkAuto->text(), " - ");
    EXPECT_EQ(form->chkClimber->text(), " - ");
    EXPECT_EQ(form->lblAllPoints->text(), " -  19");
    EXPECT_EQ(form->lblPoints->text(), " -  0");
    EXPECT_EQ(form->N1->title(), " - ");
    click(26, 26);
    click(26, 91);
    EXPECT_EQ(form->lblCurrentLength->text(), " -  5,00");
}

// A 19-point set makes a record. Clicking the enabled label and answering Yes puts the 19 record
// points back and computes the same length.
TEST_F(KestaTest, RecordLabelPutsTheRecordBackOnTheField) {
    start();
    auto a = spread19();
    placePoints(a);
    form->Recalculate(true, true);
    ASSERT_TRUE(form->lblRecord->isEnabled());
    script.button(shell::IDYES);
    QTest::mouseClick(form->lblRecord, Qt::LeftButton);
    ASSERT_EQ(form->FPoints->Count(), 19);
    EXPECT_EQ(form->FCurLength, treeLength(a));
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), 2u); // the record's, the question
}

namespace {
// A click on the field and a close of the window, posted as a user's would be.
void postClickAndClose(TfrmKesta& w, QPoint at) {
    // Both mouse events are posted, not sent, and the close is queued, so nothing happens until an
    // event loop processes the queue.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(w.ImgView,
                                    new QMouseEvent(t, QPointF(at), QPointF(at), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QMetaObject::invokeMethod(
        &w, [&w] { w.close(); }, Qt::QueuedConnection);
}

// The solver's pump as the window sets it, with the user acting while it runs.
bool visibleAfterPump = false;
// Runs as BlackBox::MessagePump during a calculation: it queues a click and a close, processes
// messages, and records whether the window is still visible.
void actingPump() {
    postClickAndClose(*frmKesta, {91, 91});
    qor::Application::ProcessMessages();
    visibleAfterPump = frmKesta->isVisible();
}
} // namespace

// During the calculation the pump's click and close are held back: the window stays visible and
// the field keeps its two points and their computed length. Without a calculation, the same posted
// input adds (91,91) and closes the window.
TEST_F(KestaTest, ClickAndCloseWhileTheSolverPumpsWaitForTheCalculation) {
    start();
    form->chkAuto->setChecked(false);
    placePoints({{26, 26}, {130, 130}});
    BlackBox::MessagePump = &actingPump;
    form->Recalculate(true, false);
    // The usual pump is put back right after the calculation, so later code does not call
    // actingPump.
    BlackBox::MessagePump = &qor::Application::ProcessMessages;
    EXPECT_TRUE(visibleAfterPump);
    EXPECT_EQ(fieldPoints(), pts({{26, 26}, {130, 130}})); // the click was held back
    EXPECT_EQ(form->FCurLength, treeLength({{26, 26}, {130, 130}}));
    EXPECT_TRUE(form->WindowEnabled());
    EXPECT_TRUE(form->isVisible());
    QCoreApplication::processEvents(); // the close comes after the calculation
    EXPECT_FALSE(form->isVisible());

    // The same input outside a calculation reaches the window.
    form.reset();
    ShutdownTask();
    start();
    postClickAndClose(*form, {91, 91});
    QCoreApplication::processEvents();
    EXPECT_EQ(fieldPoints(), pts({{26, 26}, {130, 130}, {91, 91}}));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(KestaTest, ProgramEndToEnd) {
    // RunKesta1 runs the program and hands its window to the callback. form borrows the window so
    // the click helpers work, and lets go of it before returning so the fixture does not destroy a
    // window it does not own. The callback's 7 becomes the program's return code.
    int rc = RunKesta1([this](TfrmKesta& w) {
        form.reset(&w); // the helpers drive this window
        QCoreApplication::processEvents();
        for (auto [x, y] : spread19())
            click(x, y);
        w.chkClimber->setChecked(false);
        w.N7->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        (void)form.release();
        return 7;
    });
    EXPECT_EQ(rc, 7);
    // The stores left at the end hold the 19 points, the record with its certificate line, both
    // settings, and a kesta.stat file.
    auto sav = readStore("kesta.sav");
    EXPECT_EQ(sav->ReadInteger("points/count", 0, 0), 19);
    auto rec = readStore("kesta.rec");
    EXPECT_EQ(rec->ReadInteger("points/count", 0, 0), 19);
    EXPECT_NE(rec->ReadString("/Certificate/line", "", 0), "");
    auto set = readStore("kesta.set");
    EXPECT_TRUE(set->ReadBool("/settings/AutoUpdate", false, 0));
    EXPECT_FALSE(set->ReadBool("/settings/Climber", true, 0));
    EXPECT_TRUE(std::filesystem::exists(dataFile("kesta.stat")));
}

TEST_F(KestaTest, ACreationThatFailsOnAPictureLeavesNothingBehind) {
    const struct {
        const char* name;
        size_t row;
        PictureSetup picture;
        const char* text;
    } cases[] = {
        {"missing",
         picPoint,
         {":/kesta/none.png", 13, 13, dmTransparent, 0xFFFFFFFF},
         "cannot read picture :/kesta/none.png"},
        {"wrongly sized",
         picBackground,
         {":/kesta/picture9.png", 441, 440, dmOpaque, 0},
         "picture :/kesta/picture9.png is not "},
    };
    // Each case replaces one row of the picture table, so construction throws a runtime_error
    // whose message starts with the expected text. frmKesta must stay null after the failure, and
    // a later normal start sets it to the new window.
    for (const auto& c : cases) {
        std::vector<PictureSetup> table(KestaPictures().begin(), KestaPictures().end());
        table[c.row] = c.picture;
        try {
            TfrmKesta never(nullptr, table);
            ADD_FAILURE() << c.name << ": the window was made";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.text)) << e.what();
        }
        EXPECT_EQ(frmKesta, nullptr) << c.name;
    }
    // The next window starts as ever.
    start();
    EXPECT_EQ(frmKesta, form.get());
    click(27, 25);
    click(26, 91);
    EXPECT_EQ(form->FCurLength, 65.0L);
}

TEST_F(KestaTest, RecordLabelLooksLikeALink) {
    start();
    QLabel* l = form->lblRecord;
    EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
    auto colour = [&] { return l->palette().color(QPalette::Active, QPalette::WindowText).rgb(); };
    // The label's handlers are called directly. A press underlines it in red, a move keeps the
    // underline and brings back 0xFF0066CC, a release removes the underline, and a leave keeps
    // that colour.
    form->lblRecordMouseDown();
    EXPECT_TRUE(l->font().underline());
    EXPECT_EQ(colour(), 0xFFFF0000u);
    form->lblRecordMouseMove();
    EXPECT_TRUE(l->font().underline());
    EXPECT_EQ(colour(), 0xFF0066CCu);
    form->lblRecordMouseUp();
    EXPECT_FALSE(l->font().underline());
    form->lblRecordMouseLeave();
    EXPECT_FALSE(l->font().underline());
    EXPECT_EQ(colour(), 0xFF0066CCu);
}

// Before any record the label is disabled. Each mouse sequence, delivered through the application,
// must leave its font, its colour, the boxes, the field and the autosave as they were.
TEST_F(KestaTest, TheGreyRecordLabelTakesNoMouseEventsAndTheEnabledOneDoes) {
    start();
    click(26, 26);
    click(91, 91);
    QLabel* l = form->lblRecord;
    ASSERT_FALSE(l->isEnabled()); // no record yet
    const std::string sav = qortest::readFile(dataFile("kesta.sav"));
    auto colour = [&] { return l->palette().color(QPalette::Active, QPalette::WindowText).rgb(); };
    const QPoint at = l->rect().center();
    // Each reaches the label through the application, as the window system's events do; the
    // label must not change at any step.
    using Step = std::function<void()>;
    const Step move = [&] { QTest::mouseMove(l, at); };
    const Step press = [&] { QTest::mousePress(l, Qt::LeftButton, Qt::NoModifier, at); };
    const Step release = [&] { QTest::mouseRelease(l, Qt::LeftButton, Qt::NoModifier, at); };
    const Step leave = [&] {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(l, &e);
    };
    const std::vector<std::pair<const char*, std::vector<Step>>> sequences = {
        {"press, release", {press, release}},
        {"move, press, move, release", {move, press, move, release}},
        {"press, leave, release", {press, leave, release}},
    };
    for (const auto& [name, steps] : sequences) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i]();
            EXPECT_FALSE(l->font().underline()) << name << ", step " << i;
            EXPECT_EQ(colour(), 0xFF0066CCu) << name << ", step " << i;
        }
        EXPECT_TRUE(uiseam::shown(uiseam::Kind::MessageBox).empty()) << name;
        EXPECT_EQ(form->FPoints->Count(), 2) << name;
        EXPECT_EQ(qortest::readFile(dataFile("kesta.sav")), sav) << name;
    }

    // With a record the label is a link: a press underlines it in red, a click asks.
    click(26, 26, Qt::RightButton);
    // Both points are removed before the 19-point set is placed, so the set alone makes the
    // record.
    click(91, 91, Qt::RightButton);
    placePoints(spread19());
    form->Recalculate(true, true);
    ASSERT_TRUE(l->isEnabled());
    const std::size_t boxes = uiseam::shown(uiseam::Kind::MessageBox).size(); // the record's
    QTest::mousePress(l, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(l->font().underline());
    EXPECT_EQ(colour(), 0xFFFF0000u);
    // The question comes on release; answering No leaves the 19 points on the field.
    script.button(shell::IDNO);
    QTest::mouseRelease(l, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(l->font().underline());
    ASSERT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), boxes + 1);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).back().text,
              cp("На поле есть точки. Они будут удалены. Продолжить?"));
    EXPECT_EQ(form->FPoints->Count(), 19);
}

// Texts that look like mark-up show as they stand, character for character.
TEST_F(KestaTest, LabelsShowTheirTextsAsTheyStand) {
    // The same mark-up text goes into all four label keys, so each of the 4 labels must be plain
    // text and begin with that text.
    const std::string markUp = cp("<b>Жирный</b> &amp; y<br>z");
    std::string texts = "[/form/]\r\n";
    for (const char* key : {"allPoints", "pointsOnDesk", "curLength", "record"})
        texts += std::string(key) + "=" + markUp + "\r\n";
    home.writeFile("kesta-1.loc", texts);
    start();
    const QList<QLabel*> labels = form->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 4);
    for (const QLabel* label : labels) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        EXPECT_TRUE(label->text().startsWith(cp1251::toQString(markUp)))
            << label->objectName().toStdString();
    }
}

#include <system_error>

#include "thread/thread.h"

// No thread for the markers: the calculation's failure shows in the error box as any other, and
// the window goes on and ends cleanly.
TEST_F(KestaTest, AMarkerThreadThatCannotBeMadeIsReportedAndTheWindowGoesOn) {
    start();
    click(26, 26);
    // Thread creation fails with EAGAIN for the second click only. That calculation's error text
    // becomes the box text and FClimber stays null. The next click, with the fault cleared, makes
    // the climber and recalculates automatically.
    qor::injectedThreadFaults().create = EAGAIN;
    click(26, 91);
    qor::injectedThreadFaults() = {};
    const auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::system_error(EAGAIN, std::generic_category()).what());
    EXPECT_EQ(boxes[0].flags, shell::MB_OK | shell::MB_ICONERROR);
    EXPECT_EQ(form->FClimber, nullptr);
    click(130, 130);
    EXPECT_EQ(form->FPoints->Count(), 3);
    EXPECT_NE(form->FClimber, nullptr);
    EXPECT_FALSE(form->btnReCalc->isEnabled());
}
