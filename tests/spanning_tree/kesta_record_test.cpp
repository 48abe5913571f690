// The record's three cases, the solution check, and record mode beside the field's result.
#include <QLabel>
#include <QPushButton>
#include <cerrno>
#include <cstring>

#include "kesta_fixture.h"
#include "stores/store_file.h"

namespace {
// Converts a UTF-8 literal to the code-page bytes that the stores and message boxes hold, so
// expected texts compare byte for byte.
std::string cp(const char* utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8));
}
} // namespace

// Sets a and b differ only in their first point and are ordered so that a is shorter. BestLength
// and the stored length are in field pixels; the label and the certificate line show them divided
// by 13.
TEST_F(KestaTest, RecordIsTakenOnlyByLongerTreesOfNineteen) {
    start();
    auto a = spread19(), b = spread19(0);
    b[0] = {429, 13};
    long double la = treeLength(a), lb = treeLength(b);
    if (la > lb) std::swap(a, b), std::swap(la, lb);
    ASSERT_LT(la, lb);

    // 18 points never make a record.
    placePoints({a.begin(), a.begin() + 18});
    form->Recalculate(true, true);
    // With 18 points no record entry exists, so the count reads as its default of 0.
    EXPECT_EQ(readStore("kesta.rec")->ReadInteger("points/count", 0, 0), 0);
    EXPECT_FALSE(form->lblRecord->isEnabled());

    // Empty record store: the first tree of 19 becomes the record without a comparison.
    placePoints({a[18]});
    form->Recalculate(true, true);
    auto rec = readStore("kesta.rec");
    EXPECT_EQ(rec->ReadInteger("points/count", 0, 0), 19);
    EXPECT_NEAR(double(rec->ReadFloat("points/length", 0, 0)), double(la), 1e-9);
    for (int i = 1; i <= 19; ++i) {
        EXPECT_EQ(rec->ReadInteger("points/x_pos", 0, i), a[i - 1].first);
        EXPECT_EQ(rec->ReadInteger("points/y_pos", 0, i), a[i - 1].second);
    }
    // The certificate line is the fixed prefix followed by la/13 with two decimals and a decimal
    // comma.
    const std::string line = cp("Кеста-1, длина дерева: ") + kestaNumber(la / 13);
    EXPECT_EQ(rec->ReadString("/Certificate/line", "", 0), line);
    EXPECT_EQ(BestLength, la);
    EXPECT_TRUE(form->lblRecord->isEnabled());
    EXPECT_EQ(form->lblRecord->text().toStdString(),
              QString::fromUtf8("Рекорд: ").toStdString() + kestaNumber(la / 13));
    auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, cp("Поздравляем! Вы установили новый рекорд."));
    EXPECT_EQ(boxes[0].flags, 0x40u);
    EXPECT_EQ(boxes[0].owner, form.get());

    // An equal length is no record; a longer one is.
    form->Recalculate(true, true);
    // The count is still 1: recomputing the same 19 points gives a length equal to the record,
    // which is no record.
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), 1u);
    // ResetDesk(false) must succeed before the test goes on. The layers are made again before set
    // b is placed, and b is strictly longer, so it takes the record.
    ASSERT_TRUE(form->ResetDesk(false));
    form->CreateLayers();
    placePoints(b);
    form->Recalculate(true, true);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), 2u);
    EXPECT_NEAR(double(readStore("kesta.rec")->ReadFloat("points/length", 0, 0)), double(lb), 1e-9);
    EXPECT_EQ(BestLength, lb);
}

// A record whose file cannot be written (the disk is full: the store's injected fault) is
// congratulated all the same, and then told as not stored, once in the run; it is written when
// the program ends.
TEST_F(KestaTest, ARecordThatCannotBeStoredIsCongratulatedAndToldOnce) {
    // The guard clears the injected store faults when the test leaves, even after a failed
    // assertion.
    const storefile::InjectedFaultsReset faultsEnd;
    start();
    auto a = spread19(), b = spread19();
    a[0] = {429, 13};
    ASSERT_GT(treeLength(b), treeLength(a));
    // Every temporary-file creation now fails with ENOSPC, so the record store cannot be written
    // while the 19 clicks build the record.
    storefile::injectedFaults() = {.temporaryFile = ENOSPC};
    for (auto [x, y] : a)
        click(x, y);
    auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
    // There are two boxes: the congratulation first, then the error saying the record could not be
    // stored.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, cp("Поздравляем! Вы установили новый рекорд."));
    EXPECT_EQ(boxes[0].flags, shell::MB_OK | shell::MB_ICONINFORMATION);
    EXPECT_EQ(boxes[1].text,
              cp("Не удалось сохранить рекорд в файл. Программа попробует ещё раз при выходе."));
    EXPECT_EQ(boxes[1].flags, shell::MB_OK | shell::MB_ICONERROR);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, cp("Кеста — самое длинное минимальное дерево"));
        EXPECT_EQ(box.owner, form.get());
    }
    EXPECT_EQ(BestLength, treeLength(a));
    EXPECT_TRUE(form->lblRecord->isEnabled());
    EXPECT_EQ(form->lblRecord->text().toStdString(),
              QString::fromUtf8("Рекорд: ").toStdString() + kestaNumber(treeLength(a) / 13));

    // A longer tree that cannot be stored either: only the congratulation.
    press(a[0].first, a[0].second);
    // Dragging a[0] to b[0] lengthens the tree. The store still cannot be written, but the error
    // is not repeated, so the only third box is the congratulation.
    move(b[0].first, b[0].second);
    release(b[0].first, b[0].second);
    boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, cp("Поздравляем! Вы установили новый рекорд."));
    EXPECT_EQ(BestLength, treeLength(b));

    // With the faults cleared, ending the task writes the pending record. The record file and the
    // autosave then hold set b and its length.
    storefile::injectedFaults() = {};
    form.reset();
    ShutdownTask();
    auto rec = readStore("kesta.rec");
    EXPECT_EQ(rec->ReadInteger("points/count", 0, 0), 19);
    EXPECT_EQ(rec->ReadInteger("points/x_pos", 0, 1), b[0].first);
    EXPECT_NEAR(double(rec->ReadFloat("points/length", 0, 0)), double(treeLength(b)), 1e-9);
    EXPECT_EQ(rec->ReadString("/Certificate/line", "", 0),
              cp("Кеста-1, длина дерева: ") + kestaNumber(treeLength(b) / 13));
    EXPECT_EQ(readStore("kesta.sav")->ReadInteger("points/x_pos", 0, 1), b[0].first);
}

// For each damaged record store, and for no store at all, the first 19-point tree becomes the
// record. A damaged text is kept as kesta.rec.bak, and a later record leaves that copy as it was.
TEST_F(KestaTest, RecordStoreWithoutAValidCountTakesTheNextRecordAndKeepsItsFile) {
    const struct {
        const char* name;
        const char* content; // none: no record file
    } cases[] = {
        {"negative count", "[/etc/]\r\nlevel=1\r\n\r\n[/points/]\r\ncount=-1\r\nlength=5\r\n"},
        {"count not a number", "[/points/]\r\ncount=abc\r\nlength=5\r\nx_pos#1=13\r\n"},
        {"count 0 with a length", "[/points/]\r\ncount=0\r\nlength=5\r\n"},
        {"count 20", "[/points/]\r\ncount=20\r\nlength=9000\r\nx_pos#20=13\r\n"},
        {"no count", "[/points/]\r\nlength=5\r\nx_pos#1=13\r\ny_pos#1=13\r\n"},
        {"no record file", nullptr},
    };
    auto a = spread19();
    a[0] = {429, 13};
    const auto longer = spread19();
    // a has its first point in the corner (429, 13) and is the shorter set, so longer can follow
    // as a second record.
    ASSERT_GT(treeLength(longer), treeLength(a));
    for (const auto& c : cases) {
        if (c.content) home.writeFile(dataFile("kesta.rec"), c.content);
        start();
        // A damaged store gives no record at start, so the label is greyed.
        EXPECT_FALSE(form->lblRecord->isEnabled()) << c.name;
        placePoints(a);
        form->Recalculate(true, true);
        auto rec = readStore("kesta.rec");
        EXPECT_EQ(rec->ReadInteger("points/count", 0, 0), 19) << c.name;
        EXPECT_NEAR(double(rec->ReadFloat("points/length", 0, 0)), double(treeLength(a)), 1e-9)
            << c.name;
        EXPECT_EQ(rec->ReadInteger("points/x_pos", 0, 19), a[18].first) << c.name;
        EXPECT_NE(rec->ReadString("/Certificate/line", "", 0), "") << c.name;
        // There is exactly one box, the congratulation: a damaged store raises no error of its
        // own.
        EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), 1u) << c.name;
        EXPECT_TRUE(form->lblRecord->isEnabled()) << c.name;
        const auto bak = dataFile("kesta.rec.bak");
        if (c.content) {
            EXPECT_EQ(qortest::readFile(bak), c.content) << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(bak)) << c.name;
        }
        // A later record is written over the first one without another copy.
        ASSERT_TRUE(form->ResetDesk(false));
        form->CreateLayers();
        placePoints(longer);
        form->Recalculate(true, true);
        EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).size(), 2u) << c.name;
        if (c.content) {
            EXPECT_EQ(qortest::readFile(bak), c.content) << c.name;
        }
        form.reset();
        ShutdownTask();
        std::filesystem::remove_all(dataFile("")); // the next case starts on a first run
        // Clearing the shown boxes makes each case's counts of 1 and 2 start from zero.
        uiseam::clear();
    }
}

TEST_F(KestaTest, SolutionCheckAndComparison) {
    start();
    auto solution = std::make_unique<TIniNameValueTree>((home.cwd() / "s.ini").string());
    auto result = std::make_unique<TIniNameValueTree>((home.cwd() / "r.ini").string());
    solution->WriteInteger("points/count", 2, 0);
    solution->WriteInteger("points/x_pos", 13, 1);
    solution->WriteInteger("points/y_pos", 13, 1);
    solution->WriteInteger("points/x_pos", 52, 2);
    solution->WriteInteger("points/y_pos", 65, 2);
    // The error string starts non-empty so the test can see EvaluateSolution clear it.
    std::string error = "x";
    form->EvaluateSolution(solution.get(), result.get(), error);
    EXPECT_EQ(result->ReadFloat("points/length", 0, 0), 5.0L);
    EXPECT_EQ(error, "");
    EXPECT_EQ(readStore("kesta.rec")->ReadString("/Certificate/line", "", 0),
              cp("Кеста-1, длина дерева: 5,00"));

    // Counts of 1, 0, 51 and -3 each give the error "nonpositive result" and a result length of 0.
    // It is read with default -1, so the 0 was actually written.
    for (int count : {1, 0, 51, -3}) {
        solution->WriteInteger("points/count", count, 0);
        form->EvaluateSolution(solution.get(), result.get(), error);
        EXPECT_EQ(result->ReadFloat("points/length", -1, 0), 0.0L) << count;
        EXPECT_EQ(error, "nonpositive result") << count;
    }

    auto other = std::make_unique<TIniNameValueTree>((home.cwd() / "o.ini").string());
    auto none = std::make_unique<TIniNameValueTree>((home.cwd() / "n.ini").string());
    result->WriteFloat("points/length", 5, 0);
    other->WriteFloat("points/length", 4.99L, 0);
    // CompareResults returns 1 when the first store's length is greater, -1 when it is smaller and
    // 0 when they are equal. Two stores with no length at all also give 0.
    EXPECT_EQ(form->CompareResults(result.get(), other.get()), 1);
    EXPECT_EQ(form->CompareResults(other.get(), result.get()), -1);
    EXPECT_EQ(form->CompareResults(result.get(), result.get()), 0);
    EXPECT_EQ(form->CompareResults(none.get(), none.get()), 0);
}

// The three points give 6,41. The edge (52,65)-(65,52) is 13·√2 ≈ 18.38 and (13,13)-(65,52) is 65,
// so the tree is 83.38 pixels and 83.38/13 ≈ 6.41. Length, edges, picture and label are saved
// before the record-mode evaluation.
TEST_F(KestaTest, RecordModeLeavesTheFieldsResultAsItWas) {
    start();
    placePoints({{13, 13}, {52, 65}, {65, 52}});
    form->Recalculate(true, false);
    EXPECT_EQ(form->lblCurrentLength->text(), QString::fromUtf8("Текущая длина: 6,41"));
    const long double length = form->FCurLength;
    TEdgeArray edges;
    std::memcpy(edges, form->FCurEdges, sizeof edges);
    const QImage drawn = form->FResultLayer->Bitmap()->Image().copy();
    const QString label = form->lblCurrentLength->text();

    auto solution = std::make_unique<TIniNameValueTree>((home.cwd() / "s.ini").string());
    solution->WriteInteger("points/count", 4, 0);
    const int xs[] = {13, 26, 13, 26}, ys[] = {13, 13, 26, 26};
    for (int i = 1; i <= 4; ++i) {
        solution->WriteInteger("points/x_pos", xs[i - 1], i);
        solution->WriteInteger("points/y_pos", ys[i - 1], i);
    }
    // The 13-pixel square's tree has three sides of 13, so EvaluateTree returns 39 in pixels. None
    // of the saved copies may change, and the window must stay enabled.
    EXPECT_EQ(form->EvaluateTree(solution.get()), 39.0L);
    EXPECT_EQ(form->FCurLength, length);
    EXPECT_EQ(std::memcmp(edges, form->FCurEdges, sizeof edges), 0);
    EXPECT_EQ(form->FResultLayer->Bitmap()->Image(), drawn);
    EXPECT_EQ(form->lblCurrentLength->text(), label);
    EXPECT_TRUE(form->WindowEnabled());
}
