#include "bad_files.h"

#include <QCoreApplication>
#include <QTextEdit>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "QORAPI.h"
#include "codepage.h"
#include "store_file.h"

namespace fs = std::filesystem;

namespace qortest {

namespace {

const std::string kOldAutosave = "[/points/]\r\ncount=1\r\nx_pos#1=26\r\ny_pos#1=26\r\n";

std::unique_ptr<TIniNameValueTree> readOnly(const fs::path& p) {
    return std::make_unique<TIniNameValueTree>(p.string(), TIniNameValueTree::Access::ReadOnly);
}

void makeFifo(const fs::path& p) {
    fs::create_directories(p.parent_path());
    fs::remove(p);
    ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0) << p;
}

void linkToDevZero(const fs::path& p) {
    fs::create_directories(p.parent_path());
    fs::remove(p);
    fs::create_symlink("/dev/zero", p);
}

// The temporary files of a store file in its folder, whatever their writer.
std::vector<std::string> temporariesOf(const fs::path& file) {
    std::vector<std::string> out;
    const std::string head = "." + file.filename().string() + ".tmp-";
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().starts_with(head)) out.push_back(e.path().filename());
    return out;
}

std::string helpShownText() {
    auto* help = dynamic_cast<TfmHelp*>(frameworkState().fmHelp.get());
    return help ? cp1251::fromQString(help->reText->toPlainText()) : std::string("<no help>");
}

// The task texts with a statement of their own: a later section of a name wins.
void setStatement(const TempHome& home, const std::string& text) {
    const fs::path loc = home.cwd() / "kesta-1.loc";
    home.writeFile(loc, readFile(loc) + "\r\n[/help/]\r\nstatement=" + text + "\r\n");
}

// A pid that surely runs no more: a child that ended and was reaped.
pid_t endedPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Flushes a big store onto file again and again in a child and kills it with SIGKILL while its
// temporary file is there; true when the kill left one behind.
bool killMidWrite(const fs::path& file) {
    const pid_t pid = fork();
    if (pid == 0) {
        TIniNameValueTree s(file.string());
        s.WriteInteger("points/count", 2, 0);
        for (int i = 1; i <= 2; ++i) {
            s.WriteInteger("points/x_pos", 26, i);
            s.WriteInteger("points/y_pos", 26 + 65 * (i - 1), i);
        }
        for (int i = 1; i <= 150000; ++i)
            s.WriteString("/padding/line", std::string(40, 'p'), i);
        for (;;)
            s.Flush();
    }
    const std::string prefix =
        fs::path(storefile::temporaryPrefix(file.string(), pid)).filename().string();
    auto present = [&] {
        for (const auto& name : temporariesOf(file))
            if (name.starts_with(prefix)) return true;
        return false;
    };
    for (int i = 0; i < 20000 && !present(); ++i)
        usleep(500);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return present();
}

// A temporary file that looks stale by its name but whose writer's lock is held (as by a writer
// on another machine sharing the folder); open from the start of the case to its end.
int heldLock = -1;

std::string unterminatedStatement() {
    std::string text = "Start{{{+b ";
    for (std::size_t i = 0; text.size() < (1u << 20) + 11; ++i)
        text += (i % 9 == 8) ? ' ' : 'a';
    return text;
}

std::string manyCommandsStatement(std::string* shown) {
    static const char* const kCommands[] = {"+b", "f=Courier New", "s=18", "-b", "f=Arial", "s=14"};
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        const std::string word = "w" + std::to_string(i % 10) + " ";
        text += word + "{{{" + kCommands[i % 6] + "}}}";
        if (shown) *shown += word;
    }
    return text;
}

std::vector<BadFileCase> makeCases() {
    std::vector<BadFileCase> cases;

    cases.push_back({"FifoAsTheAutosave",
                     [](const TempHome& h) { makeFifo(kestaData(h, "kesta.sav")); },
                     [](const TempHome&) {
                         EXPECT_EQ(GetAutosaveStore(), nullptr);
                         EXPECT_NE(GetRecordStore(), nullptr);
                         EXPECT_NE(GetSettingsStore(), nullptr);
                     },
                     [](const TempHome& h) {
                         EXPECT_TRUE(fs::is_fifo(kestaData(h, "kesta.sav")));
                         EXPECT_TRUE(temporariesOf(kestaData(h, "kesta.sav")).empty());
                     }});

    cases.push_back(
        {"FifoAsTheTaskTexts", [](const TempHome& h) { makeFifo(h.cwd() / "kesta-1.loc"); },
         [](const TempHome&) {
             EXPECT_EQ(GetTaskLocalization()->Lookup("/form/caption"), " - ");
             EXPECT_EQ(helpShownText(), " - ");
             // The common texts are read all the same.
             EXPECT_NE(frameworkState().CommonLocalization->Lookup("/help/closebutton"), " - ");
         },
         [](const TempHome& h) { EXPECT_TRUE(fs::is_fifo(h.cwd() / "kesta-1.loc")); }});

    cases.push_back({"LinkToDevZeroAsTheSettings",
                     [](const TempHome& h) { linkToDevZero(kestaData(h, "kesta.set")); },
                     [](const TempHome&) {
                         EXPECT_EQ(GetSettingsStore(), nullptr);
                         EXPECT_NE(GetAutosaveStore(), nullptr);
                     },
                     [](const TempHome& h) {
                         EXPECT_TRUE(fs::is_symlink(kestaData(h, "kesta.set")));
                         EXPECT_EQ(fs::read_symlink(kestaData(h, "kesta.set")), "/dev/zero");
                     }});

    cases.push_back(
        {"LinkToDevZeroAsTheCommonTexts",
         [](const TempHome& h) { linkToDevZero(h.cwd() / "QOR-2009-1.loc"); },
         [](const TempHome&) {
             EXPECT_EQ(frameworkState().CommonLocalization->Lookup("/help/closebutton"), " - ");
             EXPECT_EQ(frameworkState().Filter, " - |*.qor-kesta| - |*.*");
             EXPECT_NE(GetTaskLocalization()->Lookup("/form/caption"), " - ");
         },
         [](const TempHome& h) { EXPECT_TRUE(fs::is_symlink(h.cwd() / "QOR-2009-1.loc")); }});

    cases.push_back({"RecordAboveTheSizeBound",
                     [](const TempHome& h) {
                         // Sparse: the size without the disk space.
                         h.writeFile(kestaData(h, "kesta.rec"), "[/etc/]\r\nlevel=1\r\n");
                         fs::resize_file(kestaData(h, "kesta.rec"), storefile::MaxBytes + 1);
                     },
                     [](const TempHome&) {
                         EXPECT_EQ(GetRecordStore(), nullptr);
                         EXPECT_NE(GetAutosaveStore(), nullptr);
                     },
                     [](const TempHome& h) {
                         EXPECT_EQ(fs::file_size(kestaData(h, "kesta.rec")),
                                   storefile::MaxBytes + 1);
                         EXPECT_TRUE(temporariesOf(kestaData(h, "kesta.rec")).empty());
                     }});

    cases.push_back({"AutosaveThroughAChainOfTwoLinks",
                     [](const TempHome& h) {
                         h.writeFile(h.root() / "elsewhere" / "work.ini", kOldAutosave);
                         fs::create_directories(kestaData(h));
                         fs::create_symlink(h.root() / "elsewhere" / "work.ini",
                                            kestaData(h, "second.link"));
                         fs::create_symlink("second.link", kestaData(h, "kesta.sav"));
                     },
                     [](const TempHome&) {
                         ASSERT_NE(GetAutosaveStore(), nullptr);
                         EXPECT_EQ(GetAutosaveStore()->ReadInteger("points/count", 0, 0), 1);
                     },
                     [](const TempHome& h) {
                         EXPECT_TRUE(fs::is_symlink(kestaData(h, "kesta.sav")));
                         EXPECT_TRUE(fs::is_symlink(kestaData(h, "second.link")));
                         const fs::path final = h.root() / "elsewhere" / "work.ini";
                         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(final)));
                         EXPECT_EQ(readOnly(final)->ReadInteger("/etc/level", 0, 0), 1);
                         EXPECT_EQ(readOnly(final)->ReadInteger("points/count", 0, 0), 1);
                     }});

    for (const char* ext : {"sav", "rec"}) {
        const std::string file = std::string("kesta.") + ext;
        const std::string bytes = std::string("[/etc/]\r\nlevel=1\r\n\0", 19) +
                                  "[/points/]\r\ncount=2\r\nx_pos#1=26\r\ny_pos#1=26\r\n"
                                  "x_pos#2=26\r\ny_pos#2=91\r\n";
        cases.push_back(
            {std::string("NulHalfWayThroughThe") +
                 (ext == std::string("sav") ? "Autosave" : "Record"),
             [=](const TempHome& h) { h.writeFile(kestaData(h, file), bytes); },
             [=](const TempHome&) {
                 TNameValueTree* s = file == "kesta.sav" ? GetAutosaveStore() : GetRecordStore();
                 ASSERT_NE(s, nullptr);
                 // Read up to the NUL (the program may have written its empty field since).
                 EXPECT_EQ(s->ReadInteger("points/x_pos", -1, 2), -1);
                 EXPECT_EQ(s->ReadInteger("/etc/level", 0, 0), 1);
             },
             [=](const TempHome& h) {
                 // The file as it was, once, beside the one written over it.
                 EXPECT_EQ(readFile(kestaData(h, file + ".bak")), bytes);
                 const std::string now = readFile(kestaData(h, file));
                 EXPECT_EQ(now.find('\0'), std::string::npos);
                 EXPECT_EQ(readOnly(kestaData(h, file))->ReadInteger("/etc/level", 0, 0), 1);
                 EXPECT_TRUE(temporariesOf(kestaData(h, file)).empty());
             }});
    }

    cases.push_back(
        {"AWriteMeetingTheFileSizeLimit",
         [](const TempHome& h) {
             h.writeFile(kestaData(h, "kesta.sav"), kOldAutosave);
             // The program's own disposition, inherited: no handler of the test's.
             const pid_t pid = fork();
             ASSERT_GE(pid, 0);
             if (pid == 0) {
                 rlimit lim{4096, 4096};
                 setrlimit(RLIMIT_FSIZE, &lim);
                 TIniNameValueTree s(kestaData(h, "kesta.sav").string());
                 for (int i = 1; i <= 2000; ++i)
                     s.WriteString("/padding/line", std::string(40, 'p'), i);
                 _exit(s.Flush() ? 1 : 0); // leave without the destructor's flush
             }
             int status = 0;
             waitpid(pid, &status, 0);
             ASSERT_TRUE(WIFEXITED(status)) << "the write ended the program (signal "
                                            << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
             EXPECT_EQ(WEXITSTATUS(status), 0) << "Flush answered true for a cut write";
         },
         [](const TempHome& h) {
             ASSERT_NE(GetAutosaveStore(), nullptr);
             EXPECT_EQ(GetAutosaveStore()->ReadInteger("points/count", 0, 0), 1);
             EXPECT_EQ(GetAutosaveStore()->ReadString("/padding/line", "", 1), "");
             EXPECT_TRUE(temporariesOf(kestaData(h, "kesta.sav")).empty());
         },
         [](const TempHome& h) {
             EXPECT_EQ(readOnly(kestaData(h, "kesta.sav"))->ReadInteger("/etc/level", 0, 0), 1);
         }});

    cases.push_back(
        {"StaleTemporaryFilesAfterAKill",
         [](const TempHome& h) {
             const fs::path sav = kestaData(h, "kesta.sav");
             h.writeFile(sav, kOldAutosave);
             bool left = false;
             for (int i = 0; i < 10 && !left; ++i)
                 left = killMidWrite(sav);
             ASSERT_TRUE(left) << "no kill landed in the middle of a write";
             // Temporary files that are not surely stale: a writer that runs (pid 1 always
             // does), one that holds its lock, another store's, and a name not of our making.
             const pid_t ended = endedPid();
             h.writeFile(storefile::temporaryPrefix(sav.string(), 1) + "aaaaaa", "live");
             const std::string locked = storefile::temporaryPrefix(sav.string(), ended) + "bbbbbb";
             h.writeFile(locked, "locked");
             heldLock = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(heldLock, LOCK_EX), 0);
             h.writeFile(storefile::temporaryPrefix(kestaData(h, "Brivo.sav").string(), ended) +
                             "cccccc",
                         "Brivo's");
             h.writeFile(kestaData(h, ".kesta.sav.tmp-dddddd"), "other");
             EXPECT_EQ(temporariesOf(sav).size(), 4u);
         },
         [](const TempHome& h) {
             ASSERT_NE(GetAutosaveStore(), nullptr);
             const int count = GetAutosaveStore()->ReadInteger("points/count", 0, 0);
             EXPECT_TRUE(count == 1 || count == 2) << count; // the old content or the new
             EXPECT_EQ(temporariesOf(kestaData(h, "kesta.sav")).size(), 3u);
         },
         [](const TempHome& h) {
             std::vector<std::string> kept = temporariesOf(kestaData(h, "kesta.sav"));
             std::sort(kept.begin(), kept.end());
             ASSERT_EQ(kept.size(), 3u);
             EXPECT_EQ(kept[0], ".kesta.sav.tmp-1-aaaaaa");
             EXPECT_TRUE(kept[1].ends_with("-bbbbbb"));
             EXPECT_EQ(kept[2], ".kesta.sav.tmp-dddddd");
             EXPECT_EQ(temporariesOf(kestaData(h, "Brivo.sav")).size(), 1u);
             ::close(heldLock);
             heldLock = -1;
         }});

    cases.push_back({"StatementWithAnUnterminatedCommandBeforeAMebibyte",
                     [](const TempHome& h) { setStatement(h, unterminatedStatement()); },
                     [](const TempHome&) { EXPECT_EQ(helpShownText(), unterminatedStatement()); },
                     [](const TempHome& h) {
                         EXPECT_TRUE(readFile(h.cwd() / "kesta-1.loc").ends_with("a\r\n"));
                     }});

    cases.push_back({"StatementOfAHundredThousandCommands",
                     [](const TempHome& h) { setStatement(h, manyCommandsStatement(nullptr)); },
                     [](const TempHome&) {
                         std::string shown;
                         manyCommandsStatement(&shown);
                         EXPECT_EQ(helpShownText(), shown);
                     },
                     [](const TempHome&) {}});
    return cases;
}

} // namespace

const std::vector<BadFileCase>& badFileCases() {
    static const std::vector<BadFileCase> cases = makeCases();
    return cases;
}

fs::path kestaData(const TempHome& home, const std::string& name) {
    return name.empty() ? home.dataHome() / "QOR-2009-1" : home.dataHome() / "QOR-2009-1" / name;
}

void expectResponsive() {
    bool served = false;
    QTimer::singleShot(0, [&served] { served = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(served) << "the event loop does not serve";
}

Watchdog::Watchdog(std::string what, std::chrono::seconds limit)
    : thread_([this, what = std::move(what), limit] {
          std::unique_lock lock(mutex_);
          if (done_.wait_for(lock, limit, [this] { return finished_; })) return;
          std::fprintf(stderr, "%s: no answer within %lld s\n", what.c_str(),
                       static_cast<long long>(limit.count()));
          std::fflush(stderr);
          std::_Exit(1);
      }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    thread_.join();
}

} // namespace qortest
