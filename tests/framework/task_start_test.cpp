/*
 * Checks what StartTask builds for each program and level, and what ShutdownTask undoes. StartTask
 * creates the edition's data and documents folders, the per-task stores, the localisations and the
 * two file dialogs, and it shows the splash. ShutdownTask destroys the windows first and then
 * writes and frees the stores. A second StartTask is ignored once a help window exists; without
 * one it restarts fully. Each fixture test gets its own temporary home and scripted dialog seam,
 * and the fixture's TearDown shuts the task down.
 */
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "splash_form.h"
#include "task_fixture.h"

namespace fs = std::filesystem;

namespace {

// One StartTask call's arguments and what it should produce.
struct Program {
    const char* task;
    int level;
    const char* edition;
    // The name of the task localisation file, which the fixture also writes as that file's /t/name
    // text.
    const char* taskLoc;
    const char* name; // the stores' base name
};

// Both level-1 programs share the QOR-2009-1 edition, while level 2 has a separate edition.
const Program kPrograms[] = {
    {"kesta", 1, "QOR-2009-1", "kesta-1.loc", "kesta"},
    {"Brivo", 1, "QOR-2009-1", "Brivo-1.loc", "Brivo"},
    {"Brivo", 2, "QOR-2009-2", "Brivo-2.loc", "Brivo"},
};

// The getters hand out base pointers. The static_cast is unchecked, so it holds only for stores
// that really are TIniNameValueTree objects.
std::string fileName(TNameValueTree* store) {
    return static_cast<TIniNameValueTree*>(store)->fileName();
}

// Yields -1 when the file or the key is missing, so an unwritten level can never match an expected
// one.
int levelIn(const fs::path& file) {
    TIniNameValueTree t(file.string(), TIniNameValueTree::Access::ReadOnly);
    return t.ReadInteger("/etc/level", -1, 0);
}

} // namespace

class StartTaskPrograms : public TaskTest, public ::testing::WithParamInterface<Program> {};

TEST_P(StartTaskPrograms, FoldersFilesAndDialogs) {
    const Program& p = GetParam();
    // Both passes run in the same home. The first pass's ShutdownTask makes the second start a
    // full one, and the files written in between give it texts.
    for (bool withTexts : {false, true}) {
        SCOPED_TRACE(withTexts ? "with localisation files" : "without localisation files");
        if (withTexts) writeLocalisations(p.edition, p.taskLoc);
        StartTask(2009, p.task, p.level);
        const FrameworkState& st = frameworkState();
        // Expected folder paths end in a slash.
        const std::string data = dataDir(p.edition).string() + "/";
        const std::string docs = (home.documents() / p.edition / p.task).string() + "/";

        EXPECT_EQ(st.TaskName, p.task);
        EXPECT_EQ(st.Level, p.level);
        EXPECT_EQ(st.ProgramDir, fs::canonical(home.cwd()).string() + "/");
        EXPECT_EQ(st.DataDir, data);
        EXPECT_TRUE(fs::is_directory(data));
        EXPECT_EQ(st.DocumentsDir, docs);
        EXPECT_TRUE(fs::is_directory(docs));
        EXPECT_EQ(st.Extension, std::string("qor-") + p.task);

        EXPECT_EQ(fileName(st.StatisticsStore.get()), data + p.name + ".stat");
        EXPECT_EQ(fileName(GetSettingsStore()), data + p.name + ".set");
        EXPECT_EQ(fileName(GetRecordStore()), data + p.name + ".rec");
        EXPECT_EQ(fileName(GetAutosaveStore()), data + p.name + ".sav");
        EXPECT_EQ(st.CommonLocalization->Tree->fileName(), st.ProgramDir + p.edition + ".loc");
        // With the files written, the lookup returns the file's own name, for example kesta-1.loc;
        // without them it returns the spaced dash.
        EXPECT_EQ(GetTaskLocalization()->Lookup("/t/name"), withTexts ? p.taskLoc : " - ");

        // A missing text becomes a spaced dash, for example " - |*.qor-kesta| - |*.*".
        const std::string filter =
            withTexts ? std::string("Task files|*.qor-") + p.task + "|All files|*.*"
                      : std::string(" - |*.qor-") + p.task + "| - |*.*";
        EXPECT_EQ(st.Filter, filter);
        for (const shell::TFileDialog* d :
             {static_cast<shell::TFileDialog*>(st.OpenDialog.get()),
              static_cast<shell::TFileDialog*>(st.SaveDialog.get())}) {
            EXPECT_EQ(d->InitialDir, docs);
            EXPECT_EQ(d->DefaultExt, std::string("qor-") + p.task);
            EXPECT_EQ(d->Filter, filter);
        }
        // Only the save dialog asks before overwriting a file.
        EXPECT_TRUE(st.SaveDialog->OverwritePrompt);
        EXPECT_FALSE(st.OpenDialog->OverwritePrompt);

        ShutdownTask();
        // The level reaches the record and autosave files at the end, without any flush before.
        EXPECT_EQ(levelIn(data + p.name + ".rec"), p.level);
        EXPECT_EQ(levelIn(data + p.name + ".sav"), p.level);
        // After shutdown the getters give null again.
        EXPECT_EQ(GetRecordStore(), nullptr);
        EXPECT_EQ(GetTaskLocalization(), nullptr);
    }
}

// The name generator uses the task and the level, giving kesta1, Brivo1 and Brivo2, because the
// task alone would repeat Brivo.
INSTANTIATE_TEST_SUITE_P(Programs, StartTaskPrograms, ::testing::ValuesIn(kPrograms),
                         [](const auto& Info) {
                             return std::string(Info.param.task) + std::to_string(Info.param.level);
                         });

// Two tasks of one edition use one data folder, but each has files named after itself and its own
// documents subfolder.
TEST_F(TaskTest, KestaAndBrivo1ShareTheEditionsFoldersWithFilesOfTheirOwn) {
    StartTask(2009, "kesta", 1);
    GetRecordStore()->WriteString("/r/", "k", 0);
    ShutdownTask();
    StartTask(2009, "Brivo", 1);
    GetRecordStore()->WriteString("/r/", "b", 0);
    ShutdownTask();
    for (const char* ext : {".rec", ".sav", ".set", ".stat"}) {
        EXPECT_TRUE(fs::exists(dataDir("QOR-2009-1") / (std::string("kesta") + ext)));
        EXPECT_TRUE(fs::exists(dataDir("QOR-2009-1") / (std::string("Brivo") + ext)));
    }
    EXPECT_TRUE(fs::is_directory(home.documents() / "QOR-2009-1" / "kesta"));
    EXPECT_TRUE(fs::is_directory(home.documents() / "QOR-2009-1" / "Brivo"));
    // Neither task has level 2, so the other edition's folder never appears.
    EXPECT_FALSE(fs::exists(dataDir("QOR-2009-2")));
}

// The start must create the whole documents path itself, and both dialogs open there.
TEST_F(TaskTest, AFreshAccountGetsItsDocumentsFoldersAndASaveLandsThere) {
    // No documents folder and no user folder settings, as on a new account.
    fs::remove_all(home.documents());
    fs::remove(home.home() / ".config/user-dirs.dirs");
    StartTask(2009, "kesta", 1);
    const fs::path docs = home.documents() / "QOR-2009-1" / "kesta";
    EXPECT_TRUE(fs::is_directory(docs));
    EXPECT_EQ(frameworkState().SaveDialog->InitialDir, docs.string() + "/");
    EXPECT_EQ(frameworkState().OpenDialog->InitialDir, docs.string() + "/");

    // A name typed into the save dialog.
    script.file("mine");
    // The seam answers the save dialog with "mine"; the extension is added and the file goes into
    // the dialog's folder.
    auto store = SaveDialogStore();
    ASSERT_NE(store, nullptr);
    store->WriteInteger("points/count", 1, 0);
    EXPECT_TRUE(store->Flush());
    store.reset();
    // The level section is written before the data, and the key "points/count", which has no
    // leading slash, lands in section [/points/].
    EXPECT_EQ(qortest::readFile(docs / "mine.qor-kesta"),
              "[/etc/]\r\nlevel=1\r\n\r\n[/points/]\r\ncount=1\r\n\r\n");
    EXPECT_FALSE(fs::exists(home.cwd() / "mine.qor-kesta"));
}

// With an empty task name the edition serves as the name and the common localisation serves the
// task. There are no record or autosave stores, the extension is plain "qor", and the filter takes
// the core-files text.
TEST_F(TaskTest, WithoutATaskTheEditionStandsInForIt) {
    writeLocalisations("QOR-2009-1", "unused.loc");
    StartTask(2009, "", 1);
    const FrameworkState& st = frameworkState();
    const std::string data = dataDir("QOR-2009-1").string() + "/";
    EXPECT_EQ(st.TaskName, "QOR-2009-1");
    EXPECT_EQ(GetTaskLocalization(), st.CommonLocalization.get());
    EXPECT_EQ(GetRecordStore(), nullptr);
    EXPECT_EQ(GetAutosaveStore(), nullptr);
    EXPECT_EQ(fileName(GetSettingsStore()), data + "QOR-2009-1.set");
    EXPECT_EQ(fileName(st.StatisticsStore.get()), data + "QOR-2009-1.stat");
    // Unlike the task case, this folder path has no trailing slash.
    EXPECT_EQ(st.DocumentsDir, (home.documents() / "QOR-2009-1").string());
    EXPECT_EQ(st.Extension, "qor");
    EXPECT_EQ(st.Filter, "Core files|*.qor|All files|*.*");
    EXPECT_EQ(st.SaveDialog->InitialDir, st.DocumentsDir);
    ShutdownTask();
    // With no record or autosave store, shutdown leaves no such files behind.
    EXPECT_FALSE(fs::exists(data + "QOR-2009-1.rec"));
    EXPECT_FALSE(fs::exists(data + "QOR-2009-1.sav"));
}

// Only the unreadable store is missing; the others start normally.
TEST_F(TaskTest, AStoreThatCannotBeReadIsAbsentAlone) {
    fs::create_directories(dataDir("QOR-2009-1"));
    const fs::path rec = dataDir("QOR-2009-1") / "kesta.rec";
    qortest::makeUnreadable(rec);
    // A folder of a store's name is no file: that store simply starts empty.
    fs::create_directories(dataDir("QOR-2009-1") / "kesta.set");
    StartTask(2009, "kesta", 1);
    EXPECT_EQ(GetRecordStore(), nullptr);
    EXPECT_NE(GetAutosaveStore(), nullptr);
    EXPECT_NE(GetSettingsStore(), nullptr);
    EXPECT_NE(frameworkState().StatisticsStore, nullptr);
    WriteCertificateLine("no record store"); // silently nothing
    ShutdownTask();
    // The unreadable entry is left as it was, and the autosave file still gets the level.
    EXPECT_TRUE(fs::is_socket(rec));
    EXPECT_EQ(levelIn(dataDir("QOR-2009-1") / "kesta.sav"), 1);
}

// Once a help window exists, a further StartTask changes nothing: the task, level, stores and
// dialogs stay the same, no splash returns, and the other edition's folder is not created.
TEST_F(TaskTest, ASecondStartAfterTheHelpWindowChangesNothing) {
    StartTask(2009, "kesta", 1);
    FrameworkState& st = frameworkState();
    st.fmHelp = std::make_unique<TfmHelp>();
    QPointer<QWidget> help = st.fmHelp.get();
    TNameValueTree* rec = GetRecordStore();
    TQORLocalization* loc = GetTaskLocalization();
    shell::TOpenDialog* open = st.OpenDialog.get();
    HideSplash(nullptr);

    StartTask(2009, "Brivo", 2);
    EXPECT_EQ(st.TaskName, "kesta");
    EXPECT_EQ(st.Level, 1);
    EXPECT_EQ(GetRecordStore(), rec);
    EXPECT_EQ(GetTaskLocalization(), loc);
    EXPECT_EQ(st.OpenDialog.get(), open);
    EXPECT_EQ(st.SplashForm, nullptr);
    EXPECT_FALSE(fs::exists(dataDir("QOR-2009-2")));

    ShutdownTask();
    // Shutdown deletes the help window, which the QPointer detects.
    EXPECT_TRUE(help.isNull());
}

// Without a help window the second start is a full one. The value 7 survives, so the previous
// record store must have been written back before it was read again.
TEST_F(TaskTest, ARepeatedStartWritesBackThePreviousStoresFirst) {
    StartTask(2009, "kesta", 1);
    GetRecordStore()->WriteInteger("/points/count", 7, 0);
    StartTask(2009, "kesta", 1); // no help window yet: a full start again
    ASSERT_NE(GetRecordStore(), nullptr);
    EXPECT_EQ(GetRecordStore()->ReadInteger("/points/count", 0, 0), 7);
}

// Windows must be destroyed before the stores are written. Otherwise this destructor's setting
// would reach a store that is already flushed or freed.
TEST_F(TaskTest, ShutdownDestroysTheWindowsBeforeItWritesTheStores) {
    // A window that still writes a setting while it is destroyed, as a task's help window may.
    struct Writer : TfmHelp {
        ~Writer() override {
            if (TNameValueTree* s = GetSettingsStore())
                s->WriteBool("/help/showonstart/statement", false, 0);
        }
    };
    StartTask(2009, "Brivo", 2);
    frameworkState().fmHelp = std::make_unique<Writer>();
    ShutdownTask();
    TIniNameValueTree set((dataDir("QOR-2009-2") / "Brivo.set").string(),
                          TIniNameValueTree::Access::ReadOnly);
    // The default is true, so reading false shows that the write reached the file.
    EXPECT_FALSE(set.ReadBool("/help/showonstart/statement", true, 0));
    // Afterwards the framework is back at its start.
    EXPECT_EQ(GetSettingsStore(), nullptr);
    EXPECT_EQ(frameworkState().fmHelp, nullptr);
    EXPECT_TRUE(frameworkState().TaskName.empty());
}

TEST_F(TaskTest, TheEndFreesTheWindowsThenTheStoresInTheirOrder) {
    std::vector<std::string> log;
    // The destructor logs the name, which records the order of freeing; the empty file name only
    // keeps the store off any real file.
    struct NotingStore : TIniNameValueTree {
        NotingStore(std::vector<std::string>& l, std::string n)
            : TIniNameValueTree(""), log(l), name(std::move(n)) {}
        ~NotingStore() override { log.push_back(name); }
        std::vector<std::string>& log;
        std::string name;
    };
    struct NotingWindow : TfmHelp {
        explicit NotingWindow(std::vector<std::string>& l) : log(l) {}
        ~NotingWindow() override { log.push_back("help"); }
        std::vector<std::string>& log;
    };
    auto fill = [&log](FrameworkState& st) {
        st.RecordStore = std::make_unique<NotingStore>(log, "rec");
        st.AutosaveStore = std::make_unique<NotingStore>(log, "sav");
        st.StatisticsStore = std::make_unique<NotingStore>(log, "stat");
        st.SettingsStore = std::make_unique<NotingStore>(log, "set");
        st.fmHelp = std::make_unique<NotingWindow>(log);
    };
    // The help window goes first, then settings, statistics, autosave and record.
    const std::vector<std::string> order{"help", "set", "stat", "sav", "rec"};

    StartTask(2009, "kesta", 1);
    fill(frameworkState());
    ShutdownTask();
    EXPECT_EQ(log, order);

    // A program that never calls ShutdownTask ends the same way when its state goes.
    log.clear();
    {
        // A plain FrameworkState destructor must free its members in the same order as
        // ShutdownTask.
        FrameworkState st;
        fill(st);
    }
    EXPECT_EQ(log, order);
}

TEST_F(TaskTest, TheSplashIsUpFromTheStartUntilHideSplash) {
    StartTask(2009, "kesta", 1);
    QPointer<TSplashForm> splash = frameworkState().SplashForm.get();
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    // The form is centred with integer division in the primary screen's available area. For
    // example, an area of 1920 by 1040 at the origin gives a top-left corner of (694, 337).
    EXPECT_EQ(splash->size(), QSize(532, 366));
    EXPECT_EQ(splash->windowTitle(), "SplashForm");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(splash->geometry().topLeft(),
              area.topLeft() + QPoint((area.width() - 532) / 2, (area.height() - 366) / 2));
    EXPECT_EQ(splash->picture().size(), QSize(532, 366));
    // The stored title picture, not a stand-in.
    EXPECT_EQ(splash->picture(),
              QImage(":/framework/splash.png").convertToFormat(QImage::Format_ARGB32));
    // What is on the screen is the picture.
    QImage shown = splash->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(10, 10), splash->picture().pixel(10, 10));
    EXPECT_EQ(shown.pixel(400, 300), splash->picture().pixel(400, 300));

    // HideSplash deletes the form, and a second call finds nothing to hide.
    HideSplash(nullptr);
    EXPECT_TRUE(splash.isNull());
    HideSplash(nullptr); // already gone: nothing
    EXPECT_EQ(frameworkState().SplashForm, nullptr);
}

// With no task running, every getter gives null, and SaveDialogStore shows no dialog through the
// seam.
TEST(TaskStartBefore, GettersGiveNoneBeforeTheStart) {
    EXPECT_EQ(GetSettingsStore(), nullptr);
    EXPECT_EQ(GetAutosaveStore(), nullptr);
    EXPECT_EQ(GetRecordStore(), nullptr);
    EXPECT_EQ(GetTaskLocalization(), nullptr);
    EXPECT_EQ(SaveDialogStore(), nullptr); // no dialog yet: nothing is shown
    EXPECT_TRUE(uiseam::shown().empty());
}
