#include "bad_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <cerrno>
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
#include "help/help_window.h"
#include "long_texts.h"
#include "shell/codepage.h"
#include "shell/shell_ui.h"
#include "shell/uiseam.h"
#include "stores/store_file.h"

namespace fs = std::filesystem;

namespace qortest {

std::unique_ptr<TIniNameValueTree> readOnly(const fs::path& p) {
    return std::make_unique<TIniNameValueTree>(p.string(), TIniNameValueTree::Access::ReadOnly);
}

namespace {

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

// The name of a temporary file of a store file: "." name ".tmp-" tail.
std::string temporaryName(const std::string& name, const std::string& tail = "") {
    std::string out(1, '.');
    out += name;
    out += ".tmp-";
    out += tail;
    return out;
}

// The temporary files of a store file in its folder, whatever their writer.
std::vector<std::string> temporariesOf(const fs::path& file) {
    std::vector<std::string> out;
    const std::string head = temporaryName(file.filename().string());
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().starts_with(head)) out.push_back(e.path().filename());
    return out;
}

// The autosave of the other task in the same per-user folder.
std::string otherTasksAutosave(const BadFileProgram& p) {
    return p.isKesta() ? "Brivo.sav" : "kesta.sav";
}

std::string helpShownText() {
    auto* help = dynamic_cast<TfmHelp*>(frameworkState().fmHelp.get());
    return help ? cp1251::fromQString(help->reText->toPlainText()) : std::string("<no help>");
}

// The task texts with a statement of their own: a later section of a name wins.
void setStatement(const TempHome& home, const BadFileProgram& p, const std::string& text) {
    const fs::path loc = home.cwd() / p.taskTexts();
    home.writeFile(loc, readFile(loc) + "\r\n[/help/]\r\nstatement=" + text + "\r\n");
}

// A pid that surely runs no more: a child that ended and was reaped.
pid_t endedPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Flushes a big store of the program's work onto file again and again in a child and kills it
// with SIGKILL while its temporary file is there; true when the kill left one behind.
bool killMidWrite(const fs::path& file, const BadFileProgram& p) {
    const pid_t pid = fork();
    if (pid == 0) {
        TIniNameValueTree s(file.string());
        p.writeWork(s, 2);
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

// A Kesta1 record whose count is no record's.
const std::string kNoRecord = "[/etc/]\r\nlevel=1\r\n\r\n[/points/]\r\ncount=-1\r\nlength=5\r\n";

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
        const std::string word{'w', static_cast<char>('0' + i % 10), ' '};
        text += word + "{{{" + kCommands[i % 6] + "}}}";
        if (shown) *shown += word;
    }
    return text;
}

const std::string& tabsStatement() {
    static const std::string text = "a" + std::string(4000000, '\t') + "b";
    return text;
}

// 100,000 one-letter words joined only by commands, the i-th word after the i-th command: no
// place to break a line in the whole paragraph. The words show as "xy" 50,000 times.
std::string joinedStatement(const std::function<std::string(int)>& command) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "{{{" + command(i) + "}}}" + (i % 2 ? 'y' : 'x');
    return text;
}

// The task window that is up, if any.
const TQORForm* shownTaskWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<const TQORForm*>(w); form && form->isVisible()) return form;
    return nullptr;
}

using P = const BadFileProgram&;
using H = const TempHome&;

constexpr std::size_t kMillion = 1000000;

// The inodes of the autosave [0] and the record [1] as a case prepared them.
ino_t keptInodes[2] = {};

ino_t inodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The message boxes after a new record: in a window, Kesta1's congratulation, then an error box
// with the task's own text when the record did not reach its file. The task start alone shows
// none.
void expectRecordMessages(H h, P p, bool stored) {
    std::vector<std::pair<std::string, uint32_t>> keys; // and the box's icon
    if (p.window && p.isKesta())
        keys.emplace_back("/messages/newRecord", shell::MB_ICONINFORMATION);
    if (p.window && !stored)
        keys.emplace_back(p.isKesta() ? "/messages/savingFailed" : "dialogs/recordNotSaved",
                          shell::MB_ICONERROR);
    const std::vector<uiseam::Shown> boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), keys.size());
    const auto texts = readOnly(h.cwd() / p.taskTexts());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(boxes[i].text, texts->ReadString(keys[i].first, "<none>", 0));
        EXPECT_EQ(boxes[i].flags & shell::MB_ICONMASK, keys[i].second);
        if (p.isKesta()) {
            EXPECT_EQ(boxes[i].caption, texts->ReadString("/form/caption", "<none>", 0));
        }
    }
}

// The record and the autosave were written in place with the new record's work: the same files,
// nothing beside them, no new file made.
void expectWrittenInPlace(H h, P p) {
    storefile::injectedFaults() = {};
    const auto record = readOnly(p.data(h, p.store("rec")));
    const auto autosave = readOnly(p.data(h, p.store("sav")));
    const int32_t n = p.workCount(*record);
    EXPECT_GT(n, 1);
    EXPECT_EQ(p.workCount(*autosave), n);
    for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(p.workColumn(*record, std::size_t(i)), p.workColumn(*autosave, std::size_t(i)))
            << i;
    for (const auto* s : {record.get(), autosave.get()})
        EXPECT_EQ(s->ReadInteger("/etc/level", 0, 0), p.level);
    EXPECT_EQ(inodeOf(p.data(h, p.store("rec"))), keptInodes[1]);
    EXPECT_EQ(inodeOf(p.data(h, p.store("sav"))), keptInodes[0]);
    EXPECT_TRUE(temporariesOf(p.data(h, p.store("rec"))).empty());
    EXPECT_TRUE(temporariesOf(p.data(h, p.store("sav"))).empty());
    EXPECT_FALSE(fs::exists(p.data(h, p.store("set"))));
    EXPECT_FALSE(fs::exists(p.data(h, p.store("stat"))));
    expectRecordMessages(h, p, true);
}

std::vector<BadFileCase> makeCases() {
    std::vector<BadFileCase> cases;

    cases.push_back({"FifoAsTheAutosave", [](H h, P p) { makeFifo(p.data(h, p.store("sav"))); },
                     [](H, P) {
                         EXPECT_EQ(GetAutosaveStore(), nullptr);
                         EXPECT_NE(GetRecordStore(), nullptr);
                         EXPECT_NE(GetSettingsStore(), nullptr);
                     },
                     [](H h, P p) {
                         EXPECT_TRUE(fs::is_fifo(p.data(h, p.store("sav"))));
                         EXPECT_TRUE(temporariesOf(p.data(h, p.store("sav"))).empty());
                     }});

    cases.push_back({"FifoAsTheTaskTexts", [](H h, P p) { makeFifo(h.cwd() / p.taskTexts()); },
                     [](H, P p) {
                         EXPECT_EQ(GetTaskLocalization()->Lookup(p.captionKey()), " - ");
                         EXPECT_EQ(helpShownText(), " - ");
                         // The common texts are read all the same.
                         EXPECT_NE(frameworkState().CommonLocalization->Lookup("/help/closebutton"),
                                   " - ");
                     },
                     [](H h, P p) { EXPECT_TRUE(fs::is_fifo(h.cwd() / p.taskTexts())); }});

    cases.push_back({"LinkToDevZeroAsTheSettings",
                     [](H h, P p) { linkToDevZero(p.data(h, p.store("set"))); },
                     [](H, P) {
                         EXPECT_EQ(GetSettingsStore(), nullptr);
                         EXPECT_NE(GetAutosaveStore(), nullptr);
                     },
                     [](H h, P p) {
                         EXPECT_TRUE(fs::is_symlink(p.data(h, p.store("set"))));
                         EXPECT_EQ(fs::read_symlink(p.data(h, p.store("set"))), "/dev/zero");
                     }});

    cases.push_back({"LinkToDevZeroAsTheCommonTexts",
                     [](H h, P p) { linkToDevZero(h.cwd() / p.commonTexts()); },
                     [](H, P p) {
                         EXPECT_EQ(frameworkState().CommonLocalization->Lookup("/help/closebutton"),
                                   " - ");
                         EXPECT_EQ(frameworkState().Filter, " - |*.qor-" + p.task + "| - |*.*");
                         EXPECT_NE(GetTaskLocalization()->Lookup(p.captionKey()), " - ");
                     },
                     [](H h, P p) { EXPECT_TRUE(fs::is_symlink(h.cwd() / p.commonTexts())); }});

    cases.push_back({"RecordAboveTheSizeBound",
                     [](H h, P p) {
                         // Sparse: the size without the disk space.
                         h.writeFile(p.data(h, p.store("rec")), "[/etc/]\r\nlevel=1\r\n");
                         fs::resize_file(p.data(h, p.store("rec")), storefile::MaxBytes + 1);
                     },
                     [](H, P) {
                         EXPECT_EQ(GetRecordStore(), nullptr);
                         EXPECT_NE(GetAutosaveStore(), nullptr);
                     },
                     [](H h, P p) {
                         EXPECT_EQ(fs::file_size(p.data(h, p.store("rec"))),
                                   storefile::MaxBytes + 1);
                         EXPECT_TRUE(temporariesOf(p.data(h, p.store("rec"))).empty());
                     }});

    cases.push_back({"AutosaveThroughAChainOfTwoLinks",
                     [](H h, P p) {
                         h.writeFile(h.root() / "elsewhere" / "work.ini", p.workText(1));
                         fs::create_directories(p.data(h));
                         fs::create_symlink(h.root() / "elsewhere" / "work.ini",
                                            p.data(h, "second.link"));
                         fs::create_symlink("second.link", p.data(h, p.store("sav")));
                     },
                     [](H, P p) {
                         ASSERT_NE(GetAutosaveStore(), nullptr);
                         EXPECT_EQ(p.workCount(*GetAutosaveStore()), 1);
                     },
                     [](H h, P p) {
                         EXPECT_TRUE(fs::is_symlink(p.data(h, p.store("sav"))));
                         EXPECT_TRUE(fs::is_symlink(p.data(h, "second.link")));
                         const fs::path final = h.root() / "elsewhere" / "work.ini";
                         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(final)));
                         EXPECT_EQ(readOnly(final)->ReadInteger("/etc/level", 0, 0), p.level);
                         EXPECT_EQ(p.workCount(*readOnly(final)), 1);
                     }});

    for (const char* ext : {"sav", "rec"}) {
        const bool autosave = ext == std::string("sav");
        const auto bytes = [](P p) {
            return "[/etc/]\r\nlevel=" + std::to_string(p.level) + "\r\n" + std::string(1, '\0') +
                   p.workText(2);
        };
        cases.push_back({std::string("NulHalfWayThroughThe") + (autosave ? "Autosave" : "Record"),
                         [=](H h, P p) { h.writeFile(p.data(h, p.store(ext)), bytes(p)); },
                         [=](H, P p) {
                             TNameValueTree* s = autosave ? GetAutosaveStore() : GetRecordStore();
                             ASSERT_NE(s, nullptr);
                             // Read up to the NUL (the program may have written its empty work
                             // since).
                             EXPECT_EQ(p.workColumn(*s, 1), -1);
                             EXPECT_EQ(s->ReadInteger("/etc/level", 0, 0), p.level);
                         },
                         [=](H h, P p) {
                             const fs::path file = p.data(h, p.store(ext));
                             // The file as it was, once, beside the one written over it.
                             EXPECT_EQ(readFile(file.string() + ".bak"), bytes(p));
                             const std::string now = readFile(file);
                             EXPECT_EQ(now.find('\0'), std::string::npos);
                             EXPECT_EQ(readOnly(file)->ReadInteger("/etc/level", 0, 0), p.level);
                             EXPECT_TRUE(temporariesOf(file).empty());
                         }});
    }

    cases.push_back(
        {"AWriteMeetingTheFileSizeLimit",
         [](H h, P p) {
             h.writeFile(p.data(h, p.store("sav")), p.workText(1));
             // The program's own disposition, inherited: no handler of the test's.
             const pid_t pid = fork();
             ASSERT_GE(pid, 0);
             if (pid == 0) {
                 rlimit lim{4096, 4096};
                 setrlimit(RLIMIT_FSIZE, &lim);
                 TIniNameValueTree s(p.data(h, p.store("sav")).string());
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
         [](H h, P p) {
             ASSERT_NE(GetAutosaveStore(), nullptr);
             EXPECT_EQ(p.workCount(*GetAutosaveStore()), 1);
             EXPECT_EQ(GetAutosaveStore()->ReadString("/padding/line", "", 1), "");
             EXPECT_TRUE(temporariesOf(p.data(h, p.store("sav"))).empty());
         },
         [](H h, P p) {
             EXPECT_EQ(readOnly(p.data(h, p.store("sav")))->ReadInteger("/etc/level", 0, 0),
                       p.level);
         }});

    cases.push_back(
        {"StaleTemporaryFilesAfterAKill",
         [](H h, P p) {
             const fs::path sav = p.data(h, p.store("sav"));
             h.writeFile(sav, p.workText(1));
             bool left = false;
             for (int i = 0; i < 10 && !left; ++i)
                 left = killMidWrite(sav, p);
             ASSERT_TRUE(left) << "no kill landed in the middle of a write";
             // Temporary files that are not surely stale: a writer that runs (pid 1 always
             // does), one that holds its lock, another store's, and a name not of our making.
             const pid_t ended = endedPid();
             h.writeFile(storefile::temporaryPrefix(sav.string(), 1) + "aaaaaa", "live");
             const std::string locked = storefile::temporaryPrefix(sav.string(), ended) + "bbbbbb";
             h.writeFile(locked, "locked");
             heldLock = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(heldLock, LOCK_EX), 0);
             h.writeFile(
                 storefile::temporaryPrefix(p.data(h, otherTasksAutosave(p)).string(), ended) +
                     "cccccc",
                 "the other task's");
             h.writeFile(p.data(h, temporaryName(p.store("sav"), "dddddd")), "other");
             EXPECT_EQ(temporariesOf(sav).size(), 4u);
         },
         [](H h, P p) {
             ASSERT_NE(GetAutosaveStore(), nullptr);
             const int count = p.workCount(*GetAutosaveStore());
             EXPECT_TRUE(count == 1 || count == 2) << count; // the old content or the new
             EXPECT_EQ(temporariesOf(p.data(h, p.store("sav"))).size(), 3u);
         },
         [](H h, P p) {
             std::vector<std::string> kept = temporariesOf(p.data(h, p.store("sav")));
             std::sort(kept.begin(), kept.end());
             ASSERT_EQ(kept.size(), 3u);
             EXPECT_EQ(kept[0], temporaryName(p.store("sav"), "1-aaaaaa"));
             EXPECT_TRUE(kept[1].ends_with("-bbbbbb"));
             EXPECT_EQ(kept[2], temporaryName(p.store("sav"), "dddddd"));
             EXPECT_EQ(temporariesOf(p.data(h, otherTasksAutosave(p))).size(), 1u);
             ::close(heldLock);
             heldLock = -1;
         }});

    cases.push_back(
        {"StatementWithAnUnterminatedCommandBeforeAMebibyte",
         [](H h, P p) { setStatement(h, p, unterminatedStatement()); },
         [](H, P) { EXPECT_EQ(helpShownText(), unterminatedStatement()); },
         [](H h, P p) { EXPECT_TRUE(readFile(h.cwd() / p.taskTexts()).ends_with("a\r\n")); }});

    cases.push_back({"StatementOfAHundredThousandCommands",
                     [](H h, P p) { setStatement(h, p, manyCommandsStatement(nullptr)); },
                     [](H, P) {
                         std::string shown;
                         manyCommandsStatement(&shown);
                         EXPECT_EQ(helpShownText(), shown);
                     },
                     [](H, P) {}});

    const std::pair<const char*, std::function<std::string(int)>> joined[] = {
        {"StatementOfWordsJoinedByStyles", [](int i) { return i % 2 ? "-b" : "+b"; }},
        {"StatementOfAHundredThousandFontNames",
         [](int i) { return i % 2 ? "f=Courier New" : "f=Arial"; }},
        {"StatementOfAHundredThousandColours",
         [](int i) {
             char c[16];
             std::snprintf(c, sizeof c, "c=%06X", static_cast<unsigned>(i) * 2654435761u >> 8);
             return std::string(c);
         }},
    };
    for (const auto& [name, command] : joined)
        cases.push_back({name,
                         [command](H h, P p) { setStatement(h, p, joinedStatement(command)); },
                         [](H, P) {
                             std::string shown;
                             for (int i = 0; i < 50000; ++i)
                                 shown += "xy";
                             EXPECT_EQ(helpShownText(), shown);
                         },
                         [](H, P) {}});
    cases.push_back(
        {"StatementWithAnUnterminatedCommandBeforeAMebibyteWithoutABlank",
         [](H h, P p) { setStatement(h, p, "Start{{{+b" + std::string(1u << 20, 'a')); },
         [](H, P) { EXPECT_EQ(helpShownText(), "Start{{{+b" + std::string(1u << 20, 'a')); },
         [](H, P) {}});

    // A tab takes a whole tab stop: the statement would be taller than the help window can lay
    // out, so it keeps its beginning.
    cases.push_back(
        {"StatementOfFourMillionTabsBetweenTwoLetters",
         [](H h, P p) { setStatement(h, p, tabsStatement()); },
         [](H, P) {
             const std::string shown = helpShownText();
             EXPECT_TRUE(tabsStatement().starts_with(shown));
             EXPECT_GT(shown.size(), 100000u);
             EXPECT_LT(shown.size(), tabsStatement().size());
         },
         [](H h, P p) { EXPECT_TRUE(readFile(h.cwd() / p.taskTexts()).ends_with("\tb\r\n")); }});

    // A per-user folder that takes no new file (the user may not write it) while the store files
    // in it may be written: the record and the autosave are written in place. Root may write
    // anywhere, so the folder's refusal is injected. On a file system that cannot reserve space
    // (the reservation answers EOPNOTSUPP) that works for texts that fit the blocks the files hold:
    // the old files there hold the work after a long comment, which the new text does not keep.
    struct InPlace {
        const char* name;
        int reserveFault;
    };
    for (const InPlace& in :
         {InPlace{"ReadOnlyFolderWithWritableStores", 0},
          InPlace{"ReadOnlyFolderOnAFileSystemThatCannotReserve", EOPNOTSUPP}}) {
        const int reserveFault = in.reserveFault;
        cases.push_back({.name = in.name,
                         .prepare =
                             [reserveFault](H h, P p) {
                                 const std::string comment =
                                     reserveFault ? "; " + std::string(20000, 'c') + "\r\n" : "";
                                 for (const char* ext : {"rec", "sav"}) {
                                     h.writeFile(p.data(h, p.store(ext)), comment + p.workText(1));
                                     keptInodes[ext == std::string("rec")] =
                                         inodeOf(p.data(h, p.store(ext)));
                                 }
                                 storefile::injectedFaults() = {EACCES, reserveFault};
                             },
                         .started =
                             [](H, P p) {
                                 ASSERT_NE(GetRecordStore(), nullptr);
                                 ASSERT_NE(GetAutosaveStore(), nullptr);
                                 EXPECT_EQ(p.workCount(*GetAutosaveStore()), 1);
                             },
                         .ended = [](H h, P p) { expectWrittenInPlace(h, p); },
                         .newRecord = true});
    }
    // There a file that holds no block (an empty one) takes no text: the files stay empty and
    // the player is told once that the record was not stored.
    cases.push_back({.name = "ReadOnlyFolderOnAFileSystemThatCannotReserveWithEmptyStores",
                     .prepare =
                         [](H h, P p) {
                             for (const char* ext : {"rec", "sav"})
                                 h.writeFile(p.data(h, p.store(ext)), "");
                             storefile::injectedFaults() = {EACCES, EOPNOTSUPP};
                         },
                     .started = [](H, P) { ASSERT_NE(GetRecordStore(), nullptr); },
                     .ended =
                         [](H h, P p) {
                             storefile::injectedFaults() = {};
                             for (const char* ext : {"rec", "sav"})
                                 EXPECT_EQ(readFile(p.data(h, p.store(ext))), "") << ext;
                             expectRecordMessages(h, p, false);
                         },
                     .newRecord = true});

    // The same folder over a full disk: nothing can be written, so the old files stay whole and
    // the player is told once that the record was not stored.
    cases.push_back({.name = "FullDiskUnderAReadOnlyFolder",
                     .prepare =
                         [](H h, P p) {
                             for (const char* ext : {"rec", "sav"})
                                 h.writeFile(p.data(h, p.store(ext)), p.workText(1));
                             storefile::injectedFaults() = {EACCES, ENOSPC};
                         },
                     .started = [](H, P) { ASSERT_NE(GetRecordStore(), nullptr); },
                     .ended =
                         [](H h, P p) {
                             storefile::injectedFaults() = {};
                             for (const char* ext : {"rec", "sav"})
                                 EXPECT_EQ(readFile(p.data(h, p.store(ext))), p.workText(1)) << ext;
                             expectRecordMessages(h, p, false);
                         },
                     .newRecord = true});

    // A million entries (20 MB) whose count says so, in the record and in the autosave. Kesta1
    // takes nothing of a count beyond its field's; the lighting programs read no more entries
    // than their field has points and take the two distinct lights among them.
    for (const char* ext : {"rec", "sav"}) {
        const bool record = ext == std::string("rec");
        const auto bigStore = [](P p) {
            return "[/etc/]\r\nlevel=" + std::to_string(p.level) + "\r\n\r\n" +
                   p.workText(kMillion) + "\r\n";
        };
        cases.push_back(
            {.name = std::string(record ? "Record" : "Autosave") + "OfAMillionEntries",
             .prepare = [=](H h, P p) { h.writeFile(p.data(h, p.store(ext)), bigStore(p)); },
             .started =
                 [=](H, P p) {
                     const TNameValueTree* s = record ? GetRecordStore() : GetAutosaveStore();
                     ASSERT_NE(s, nullptr);
                     EXPECT_EQ(p.workColumn(*s, kMillion - 1), p.items[(kMillion - 1) % 2].first);
                 },
             .ended =
                 [=](H h, P p) {
                     const fs::path file = p.data(h, p.store(ext));
                     if (record) {
                         // No record taken, and the file written back as it was.
                         EXPECT_TRUE(readFile(file) == bigStore(p));
                         return;
                     }
                     const auto autosave = readOnly(file);
                     const int32_t taken = p.window && !p.isKesta() ? 2 : 1;
                     EXPECT_EQ(p.workCount(*autosave), taken);
                     EXPECT_EQ(p.workColumn(*autosave, 0), p.items[0].first);
                     // Entries beyond the count stay.
                     EXPECT_EQ(p.workColumn(*autosave, kMillion - 1),
                               p.items[(kMillion - 1) % 2].first);
                     EXPECT_EQ(autosave->ReadInteger("/etc/level", 0, 0), p.level);
                 }});
    }

    // A count that is no record's (Kesta1's record holds 1 to 19 points) counts as no record:
    // the window's next record of 19 points replaces it, and the file as it was is kept beside.
    cases.push_back({.name = "RecordWithACountThatIsNoRecords",
                     .prepare = [](H h, P p) { h.writeFile(p.data(h, p.store("rec")), kNoRecord); },
                     .started =
                         [](H, P p) {
                             ASSERT_NE(GetRecordStore(), nullptr);
                             EXPECT_EQ(p.workCount(*GetRecordStore()), -1);
                         },
                     .ended =
                         [](H h, P p) {
                             const fs::path rec = p.data(h, p.store("rec"));
                             EXPECT_EQ(readOnly(rec)->ReadInteger("/etc/level", 0, 0), p.level);
                             if (!p.window) return; // the record protocol alone knows no counts
                             EXPECT_EQ(p.workCount(*readOnly(rec)), 19);
                             EXPECT_EQ(readFile(rec.string() + ".bak"), kNoRecord);
                             expectRecordMessages(h, p, true);
                         },
                     .appliesTo = [](P p) { return p.isKesta(); },
                     .newRecord = true});

    // Every text of both text files 1 MiB long but the help texts, with the statement shown:
    // read whole (the dialogs' filter too); every control, the help window's included, shows
    // the start of its text.
    cases.push_back(
        {.name = "EveryTextOfAMebibyteWithTheStatementShown",
         .prepare =
             [](H h, P p) {
                 for (const std::string& name : {p.commonTexts(), p.taskTexts()}) {
                     const fs::path texts = h.cwd() / name;
                     // "Пересчитывать " in the code page.
                     h.writeFile(texts,
                                 withLongValues(readFile(texts), "\xcf\xe5\xf0\xe5\xf1\xf7\xe8"
                                                                 "\xf2\xfb\xe2\xe0\xf2\xfc "));
                 }
             },
         .started =
             [](H, P p) {
                 const TQORLocalization& common = *frameworkState().CommonLocalization;
                 const std::string caption = GetTaskLocalization()->Lookup(p.captionKey());
                 const std::string close = common.Lookup("/help/closebutton");
                 EXPECT_EQ(caption.size(), 1u << 20);
                 EXPECT_EQ(close.size(), 1u << 20);
                 EXPECT_EQ(frameworkState().Filter,
                           common.Lookup("/filedialog/filter/main") + "|*.qor-" + p.task + "|" +
                               common.Lookup("/filedialog/filter/allfiles") + "|*.*");
                 const auto showsItsStart = [](const QString& Shown, const std::string& Text) {
                     const std::string shown = cp1251::fromQString(Shown);
                     EXPECT_EQ(shown.size(), 4096u);
                     EXPECT_TRUE(Text.starts_with(shown));
                 };
                 if (const TQORForm* window = shownTaskWindow())
                     showsItsStart(window->windowTitle(), caption);
                 const auto* help = dynamic_cast<const TfmHelp*>(frameworkState().fmHelp.get());
                 ASSERT_NE(help, nullptr);
                 showsItsStart(help->windowTitle(), common.Lookup("/help/caption/statement"));
                 showsItsStart(help->btClose->text(), close);
                 showsItsStart(help->cbShowOnStart->text(), common.Lookup("/help/showonstart"));
                 // The statement itself is the task's as shipped.
                 EXPECT_GT(helpShownText().size(), 100u);
             },
         .ended =
             [](H h, P p) {
                 EXPECT_GT(fs::file_size(h.cwd() / p.commonTexts()), 1u << 20);
                 EXPECT_GT(fs::file_size(h.cwd() / p.taskTexts()), 1u << 20);
                 EXPECT_EQ(readOnly(p.data(h, p.store("sav")))->ReadInteger("/etc/level", 0, 0),
                           p.level);
             }});

    // Both filter descriptions with a "|" and then 256 KiB of patterns: the descriptions end at
    // the bar, the patterns are the program's own, and both dialogs come up with them.
    cases.push_back(
        {.name = "FilterTextsWithABarAndPatterns",
         .prepare =
             [](H h, P p) {
                 std::string patterns;
                 while (patterns.size() < (256u << 10))
                     patterns += "*.a;";
                 const fs::path texts = h.cwd() / p.commonTexts();
                 // A later section of a name wins.
                 h.writeFile(texts, readFile(texts) + "\r\n[/filedialog/filter/]\r\nmain=Tasks|" +
                                        patterns + "\r\nallfiles=All|" + patterns + "\r\n");
                 for (int i = 0; i < 20; ++i)
                     h.writeFile(h.documents() / p.edition() / p.task /
                                     ("s" + std::to_string(i) + ".qor-" + p.task),
                                 p.workText(2));
             },
         .started =
             [](H, P p) {
                 const std::string expected = "Tasks (*.qor-" + p.task + ");;All (*)";
                 const FrameworkState& st = frameworkState();
                 const Watchdog dog("the file dialogs", std::chrono::seconds(60));
                 for (const shell::TFileDialog* dialog :
                      {static_cast<const shell::TFileDialog*>(st.OpenDialog.get()),
                       static_cast<const shell::TFileDialog*>(st.SaveDialog.get())}) {
                     const auto shown = shell::makeFileDialog(nullptr, dialog->setup());
                     shown->show();
                     QCoreApplication::processEvents();
                     EXPECT_EQ(shown->nameFilters().join(";;").toStdString(), expected);
                     shown->reject();
                 }
             },
         .ended = [](H, P) {}});
    return cases;
}

} // namespace

fs::path BadFileProgram::data(const TempHome& home, const std::string& file) const {
    const fs::path folder = home.dataHome() / edition();
    return file.empty() ? folder : folder / file;
}

std::string BadFileProgram::workText(std::size_t count) const {
    std::vector<std::pair<int32_t, int32_t>> places;
    for (std::size_t i = 0; i < count; ++i)
        places.push_back(items[i % items.size()]);
    return workText(places);
}

std::string BadFileProgram::workText(const std::vector<std::pair<int32_t, int32_t>>& places) const {
    std::string text = isKesta() ? "[/points/]\r\ncount=" : "[/]\r\nvertices=";
    text += std::to_string(places.size());
    text += "\r\n";
    const auto entry = [&text](const char* key, std::size_t index, int32_t value) {
        text += key;
        if (index != 0) {
            text += '#';
            text += std::to_string(index);
        }
        text += '=';
        text += std::to_string(value);
        text += "\r\n";
    };
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto [x, y] = places[i];
        const std::size_t index = isKesta() ? i + 1 : i;
        entry(isKesta() ? "x_pos" : "x", index, x);
        entry(isKesta() ? "y_pos" : "y", index, y);
    }
    return text;
}

void BadFileProgram::writeWork(TNameValueTree& store, std::size_t count) const {
    store.WriteInteger(isKesta() ? "points/count" : "vertices", static_cast<int32_t>(count), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const auto [x, y] = items[i % items.size()];
        if (isKesta()) {
            store.WriteInteger("points/x_pos", x, static_cast<int32_t>(i + 1));
            store.WriteInteger("points/y_pos", y, static_cast<int32_t>(i + 1));
        } else {
            store.WriteInteger("x", x, static_cast<int32_t>(i));
            store.WriteInteger("y", y, static_cast<int32_t>(i));
        }
    }
}

int32_t BadFileProgram::workCount(const TNameValueTree& store) const {
    return store.ReadInteger(isKesta() ? "points/count" : "vertices", -1, 0);
}

int32_t BadFileProgram::workColumn(const TNameValueTree& store, std::size_t i) const {
    return isKesta() ? store.ReadInteger("points/x_pos", -1, static_cast<int32_t>(i + 1))
                     : store.ReadInteger("x", -1, static_cast<int32_t>(i));
}

const BadFileProgram& kesta1Program() {
    static const BadFileProgram p{"Kesta1", "kesta", 1, {{{26, 26}, {26, 91}}}};
    return p;
}

// Open lattice points of the shipped maps, where a light may stand.
const BadFileProgram& brivo1Program() {
    static const BadFileProgram p{"Brivo1", "Brivo", 1, {{{32, 8}, {7, 14}}}};
    return p;
}

const BadFileProgram& brivo2Program() {
    static const BadFileProgram p{"Brivo2", "Brivo", 2, {{{17, 21}, {46, 13}}}};
    return p;
}

std::vector<BadFileCase> badFileCases(const BadFileProgram& program) {
    static const std::vector<BadFileCase> all = makeCases();
    std::vector<BadFileCase> out;
    for (const BadFileCase& c : all)
        if (!c.appliesTo || c.appliesTo(program)) out.push_back(c);
    return out;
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
