/*
 * Covers the solution file dialogs and the files a task keeps: the save and load stores, the click
 * and operation counters, and the record and certificate writes. Each test scripts the dialog
 * answers ahead and starts a task through the TaskTest fixture. It then calls SaveDialogStore,
 * LoadDialogStore, CountEvent or WriteRecord and reads the results back either from the in-memory
 * statistics store or, after ShutdownTask, from the files. The counters live in the statistics
 * store and reach the .stat file only when the task shuts down. The record and certificate, by
 * contrast, are on disk at once.
 */
#include <cerrno>

#include "stores/store_file.h"
#include "task_fixture.h"

namespace fs = std::filesystem;
using qortest::readFile;

namespace {

// Needs a started task: the statistics store is dereferenced unchecked.
int counter(const std::string& key) {
    return frameworkState().StatisticsStore->ReadInteger(key, 0, 0);
}

// The click counters move when a dialog is shown; the plain ones move only when a file was chosen.
void expectCounters(int saveClick, int save, int loadClick, int load) {
    EXPECT_EQ(counter("/fileoperations/save-click"), saveClick);
    EXPECT_EQ(counter("/fileoperations/save"), save);
    EXPECT_EQ(counter("/fileoperations/load-click"), loadClick);
    EXPECT_EQ(counter("/fileoperations/load"), load);
}

} // namespace

class SolutionFiles : public TaskTest {
protected:
    // Level 2 of Brivo; its documents folder is named after the year and level, then the task.
    void SetUp() override {
        StartTask(2009, "Brivo", 2);
        docs = home.documents() / "QOR-2009-2" / "Brivo";
    }
    fs::path docs;
};

TEST_F(SolutionFiles, CancellingCountsOnlyTheClick) {
    // Both dialogs are answered with cancel, in the order they come up.
    script.cancel().cancel();
    bool chosen = true;
    EXPECT_EQ(SaveDialogStore(&chosen), nullptr);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(LoadDialogStore(), nullptr);
    expectCounters(1, 0, 1, 0);
    // fs::is_empty throws on a missing path, so this also shows that the start made the documents
    // folder.
    EXPECT_TRUE(fs::is_empty(docs));
    // The dialogs came up as the start set them up.
    auto save = uiseam::shown(uiseam::Kind::SaveDialog);
    auto open = uiseam::shown(uiseam::Kind::OpenDialog);
    ASSERT_EQ(save.size(), 1u);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(save[0].dialog.InitialDir, docs.string() + "/");
    EXPECT_EQ(save[0].dialog.DefaultExt, "qor-Brivo");
    EXPECT_TRUE(save[0].dialog.OverwritePrompt);
    // The filter's captions are " - " because this start has no localization.
    EXPECT_EQ(open[0].dialog.Filter, " - |*.qor-Brivo| - |*.*");
    // The counters reach the file at the end.
    ShutdownTask();
    TIniNameValueTree stat((dataDir("QOR-2009-2") / "Brivo.stat").string(),
                           TIniNameValueTree::Access::ReadOnly);
    EXPECT_EQ(stat.ReadInteger("/fileoperations/save-click", 0, 0), 1);
    EXPECT_EQ(stat.ReadInteger("/fileoperations/load-click", 0, 0), 1);
}

// A new file gets the task's level under /etc/ ahead of the caller's entries.
TEST_F(SolutionFiles, ANewFileBeginsWithTheLevel) {
    const fs::path file = docs / "one.qor-Brivo";
    script.file(file.string());
    std::unique_ptr<TNameValueTree> store = SaveDialogStore();
    ASSERT_NE(store, nullptr);
    store->WriteInteger("vertices", 2, 0);
    EXPECT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(readFile(file), "[/etc/]\r\nlevel=2\r\n\r\n[/]\r\nvertices=2\r\n\r\n");
    expectCounters(1, 1, 0, 0);
}

// Entries the store does not touch are kept, while the level is rewritten from 1 to the running
// level 2.
TEST_F(SolutionFiles, SavingOntoAFileKeepsItsOtherEntries) {
    const fs::path file = docs / "old.qor-Brivo";
    home.writeFile(file, "[/]\r\nvertices=5\r\nkept=yes\r\n[/etc/]\r\nlevel=1\r\n");
    script.file(file.string());
    {
        auto store = SaveDialogStore();
        ASSERT_NE(store, nullptr);
        store->WriteInteger("vertices", 3, 0);
    } // destroying the store writes the file
    TIniNameValueTree back(file.string(), TIniNameValueTree::Access::ReadOnly);
    EXPECT_EQ(back.ReadInteger("vertices", 0, 0), 3);
    EXPECT_EQ(back.ReadString("kept", "", 0), "yes");
    EXPECT_EQ(back.ReadInteger("/etc/level", 0, 0), 2);
}

// A chosen path that yields no store still counts both the click and the operation, for saving and
// for loading alike; the socket is left in place.
TEST_F(SolutionFiles, AFileThatCannotBeReadGivesNoneAfterBothCounters) {
    const fs::path file = docs / "socket.qor-Brivo";
    qortest::makeUnreadable(file);
    script.file(file.string()).file(file.string());
    bool chosen = false;
    EXPECT_EQ(SaveDialogStore(&chosen), nullptr);
    EXPECT_TRUE(chosen); // a chosen file that is no store: the window tells it
    EXPECT_EQ(LoadDialogStore(), nullptr);
    expectCounters(1, 1, 1, 1);
    EXPECT_TRUE(fs::is_socket(file));
}

// Loaded stores are read-only: a foreign level, a text that is no store and a missing file all
// give a store, and none of the three is written or made.
TEST_F(SolutionFiles, LoadingNeverWritesNorCreatesTheFile) {
    const fs::path other = docs / "level1.qor-Brivo"; // saved by another program at level 1
    const fs::path text = docs / "notes.txt";
    const fs::path missing = docs / "missing.qor-Brivo";
    const std::string otherBytes = "[/etc/]\nlevel=1\n[/]\nvertices=4\n";
    const std::string textBytes = "just some words\n\x01\xFF no = store [at all\r\n";
    home.writeFile(other, otherBytes);
    home.writeFile(text, textBytes);
    script.file(other.string()).file(text.string()).file(missing.string());
    {
        auto a = LoadDialogStore();
        auto b = LoadDialogStore();
        auto c = LoadDialogStore();
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(a->ReadInteger("vertices", 0, 0),
                  4); // a file of another level loads all the same
        // A missing file loads as an empty store, so the default comes back.
        EXPECT_EQ(c->ReadInteger("vertices", -1, 0), -1);
        a->WriteInteger("vertices", 9, 0); // even a change does not reach the file
        EXPECT_FALSE(a->Flush());
    }
    EXPECT_EQ(readFile(other), otherBytes);
    EXPECT_EQ(readFile(text), textBytes);
    EXPECT_FALSE(fs::exists(missing));
    expectCounters(0, 0, 3, 3);
}

// A counter that is no number reads as 0, so two counts give 2; the readable 41 becomes 42.
TEST_F(TaskTest, ACounterThatIsNoNumberCountsAgainFromOne) {
    home.writeFile(dataDir("QOR-2009-1") / "kesta.stat",
                   "[/help/]\r\nusermanual=lots\r\nstatement=41\r\n");
    StartTask(2009, "kesta", 1);
    CountEvent("/help/usermanual");
    CountEvent("/help/statement");
    CountEvent("/help/usermanual");
    ShutdownTask();
    TIniNameValueTree stat((dataDir("QOR-2009-1") / "kesta.stat").string(),
                           TIniNameValueTree::Access::ReadOnly);
    EXPECT_EQ(stat.ReadInteger("/help/usermanual", 0, 0), 2);
    EXPECT_EQ(stat.ReadInteger("/help/statement", 0, 0), 42);
}

// A single certificate line is stored as "line" with lines=1, and the task's level is written
// beside it.
TEST_F(TaskTest, TheCertificateHoldsTheNewestLineAndIsFlushedAtOnce) {
    StartTask(2009, "kesta", 1);
    const fs::path rec = dataDir("QOR-2009-1") / "kesta.rec";
    WriteCertificateLine("first record");
    WriteCertificateLine("\xD0\xE5\xEA\xEE\xF0\xE4 42.00");
    // On disk before the program ends.
    TIniNameValueTree back(rec.string(), TIniNameValueTree::Access::ReadOnly);
    EXPECT_EQ(back.ReadInteger("/Certificate/lines", 0, 0), 1);
    EXPECT_EQ(back.ReadString("/Certificate/line", "", 0), "\xD0\xE5\xEA\xEE\xF0\xE4 42.00");
    EXPECT_EQ(back.ReadInteger("/etc/level", 0, 0), 1);

    // Several lines: "line", then line#1, line#2.
    WriteCertificate({"a", "b", "c"});
    const std::string text = readFile(rec);
    EXPECT_NE(text.find("[/Certificate/]\r\nlines=3\r\nline=a\r\nline#1=b\r\nline#2=c\r\n"),
              std::string::npos)
        << text;
}

// WriteRecord calls the writer on the record store, sets the certificate line when one is given,
// and flushes.
TEST_F(TaskTest, ARecordIsWrittenFlushedAndThenCertified) {
    StartTask(2009, "Brivo", 1);
    const fs::path rec = dataDir("QOR-2009-1") / "Brivo.rec";
    const auto writeSet = [](int32_t n) {
        return [n](TNameValueTree& S) { S.WriteInteger("vertices", n, 0); };
    };
    EXPECT_EQ(WriteRecord(writeSet(12), std::string("Lights: 12"), true), TRecordWrite::Stored);
    TIniNameValueTree back(rec.string(), TIniNameValueTree::Access::ReadOnly);
    EXPECT_EQ(back.ReadInteger("vertices", 0, 0), 12);
    EXPECT_EQ(back.ReadString("/Certificate/line", "", 0), "Lights: 12");
    // Without a line the certificate stays as it was; the set still reaches the file.
    EXPECT_EQ(WriteRecord(writeSet(11), std::nullopt, true), TRecordWrite::Stored);
    TIniNameValueTree again(rec.string(), TIniNameValueTree::Access::ReadOnly);
    EXPECT_EQ(again.ReadInteger("vertices", 0, 0), 11);
    EXPECT_EQ(again.ReadString("/Certificate/line", "", 0), "Lights: 12");

    // Without a record store nothing is written, not even asked for.
    ShutdownTask();
    // Removed and replaced by an unreadable entry so that the next start gets no record store.
    fs::remove(rec);
    qortest::makeUnreadable(rec);
    StartTask(2009, "Brivo", 1);
    ASSERT_EQ(GetRecordStore(), nullptr);
    bool called = false;
    EXPECT_EQ(WriteRecord([&](TNameValueTree&) { called = true; }, std::string("x"), true),
              TRecordWrite::NotStored);
    EXPECT_FALSE(called);
}

// A failed record is reported (TellNotStored) only when the player can be told and has not been
// told since the last stored record.
TEST_F(TaskTest, ARecordThatCannotBeStoredIsToldOnceUntilOneIsStoredAgain) {
    // A new set each time: one that the file holds already is stored without a write.
    int32_t lights = 0;
    const auto writeSet = [&lights](TNameValueTree& S) { S.WriteInteger("vertices", ++lights, 0); };
    // A folder that takes no new file over a full disk; or the folder as usual.
    const storefile::InjectedFaultsReset reset;
    // The first two fault fields: the temporary file refused when on, and the space reservation
    // always failing with ENOSPC.
    const auto full = [](bool on) { storefile::injectedFaults() = {on ? EACCES : 0, ENOSPC}; };
    struct Step {
        bool diskFull, canTell;
        TRecordWrite expected;
    };
    const Step steps[] = {
        {true, false, TRecordWrite::NotStored}, // not told while the player cannot see it
        {true, true, TRecordWrite::TellNotStored},
        {true, true, TRecordWrite::NotStored}, // told once
        {false, true, TRecordWrite::Stored},
        {true, true, TRecordWrite::TellNotStored}, // failing again after a stored record
    };
    StartTask(2009, "Brivo", 1);
    int i = 0;
    for (const Step& step : steps) {
        full(step.diskFull);
        EXPECT_EQ(WriteRecord(writeSet, std::string("Lights: 3"), step.canTell), step.expected)
            << "step " << i++;
    }
    // A new run starts afresh.
    ShutdownTask();
    StartTask(2009, "Brivo", 1);
    // The faults of the last step are still on; a new run has told nothing yet, so the failure is
    // reported again.
    EXPECT_EQ(WriteRecord(writeSet, std::nullopt, true), TRecordWrite::TellNotStored);
}
