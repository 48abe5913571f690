#include <QLocale>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <map>
#include <optional>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/test_env.h"
#include "shell/codepage.h"
#include "stores/ini_name_value_tree.h"
#include "stores/localization.h"
#include "stores/store_file.h"
#include "stores/value_text.h"

namespace fs = std::filesystem;
using qortest::readFile;
using qortest::TempHome;

namespace {

class LocaleGuard {
public:
    explicit LocaleGuard(const char* name) : old_(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~LocaleGuard() { QLocale::setDefault(old_); }

private:
    QLocale old_;
};

std::unique_ptr<TIniNameValueTree> storeOn(const TempHome& h, const std::string& name,
                                           const std::string& bytes) {
    h.writeFile(name, bytes);
    return std::make_unique<TIniNameValueTree>((h.cwd() / name).string());
}

} // namespace

TEST(StoreKeys, FullKeySectionAndName) {
    struct Case {
        std::string key;
        int32_t index;
        std::string full, section, name;
    };
    const Case cases[] = {
        {"/etc/level", 0, "/etc/level", "/etc/", "level"},
        {"points/x_pos", 3, "/points/x_pos#3", "/points/", "x_pos#3"},
        {"vertices", 0, "/vertices", "/", "vertices"},
        {"x", 2, "/x#2", "/", "x#2"},
        {"/Certificate/line", 1, "/Certificate/line#1", "/Certificate/", "line#1"},
        {"data/points", 0, "/data/points", "/data/", "points"},
        {"title", 0, "/title", "/", "title"},
        {"a/b/", 2, "/a/b#2/", "/a/", "b#2/"},
        {"x", -1, "/x#-1", "/", "x#-1"},
        {"/", 0, "/", "", ""},
        {"#123", 0, "#123", "", ""},
    };
    TIniNameValueTree store("");
    for (const auto& c : cases) {
        std::string full = store.MakeFullKey(c.key, c.index, "");
        EXPECT_EQ(full, c.full) << c.key;
        std::string section = "?", name = "?";
        TIniNameValueTree::SplitKey(full, section, name);
        EXPECT_EQ(section, c.section) << c.key;
        EXPECT_EQ(name, c.name) << c.key;
    }
}

TEST(StoreValues, IntegerText) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"0x1F", 31},
        {"$1F", 31},
        {"x1F", 31},
        {"X1f", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"007", 7},
        {"  42", 42},
        {"+5", 5},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"$000000001", 1},
        {"12abc", std::nullopt},
        {"--5", std::nullopt},
        {"", std::nullopt},
        {"5 ", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"+", std::nullopt},
        {"1.0", std::nullopt},
        {"true", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valuetext::parseInteger(c.text), c.value) << c.text;
}

TEST(StoreValues, FloatTextUnderBothSeparators) {
    struct W {
        double v;
        const char* dot;
    };
    const W writes[] = {{1234.5, "1234.5"},
                        {1.0 / 3, "0.333333333333333"},
                        {0.00001, "1E-5"},
                        {1e20, "1E20"},
                        {0, "0"},
                        {-2.5, "-2.5"},
                        {0.0001, "0.0001"},
                        {1e15, "1E15"},
                        {999999999999999.0, "999999999999999"},
                        {123456789012345678.0, "1.23456789012346E17"},
                        {-1.5e-7, "-1.5E-7"},
                        {100, "100"},
                        {2.0 / 3 * 1e-6, "6.66666666666667E-7"}};
    for (const auto& w : writes) {
        EXPECT_EQ(valuetext::formatFloat(w.v, '.'), w.dot) << w.v;
        std::string comma = w.dot;
        for (char& ch : comma)
            if (ch == '.') ch = ',';
        EXPECT_EQ(valuetext::formatFloat(w.v, ','), comma) << w.v;
    }

    struct R {
        const char* text;
        std::optional<long double> v;
    };
    const R reads[] = {{"1234.5", 1234.5L},
                       {" -2.5 ", -2.5L},
                       {"1E-5", 1e-5L},
                       {"1e", 1.0L},
                       {".", 0.0L},
                       {"5.", 5.0L},
                       {".5", 0.5L},
                       {"+3", 3.0L},
                       {"E5", std::nullopt},
                       {"1,5", std::nullopt},
                       {"1 000", std::nullopt},
                       {"1e999999", std::nullopt},
                       {"-1e5000", std::nullopt},
                       {"1e99999999999999999999", std::nullopt},
                       // Below the extended range: zero, not an unreadable text.
                       {"1e-5000", 0.0L},
                       {"-1e-4950", 0.0L},
                       {"123456e-4944", 0.0L},
                       {"0.0000001e-4940", 0.0L},
                       {"1e-99999999999999999999", 0.0L},
                       {"1e-400", 1e-400L},
                       {"abc", std::nullopt},
                       {"1.5x", std::nullopt}};
    for (const auto& r : reads)
        EXPECT_EQ(valuetext::parseFloat(r.text, '.'), r.v) << r.text;
    EXPECT_EQ(valuetext::parseFloat("1,5", ','), 1.5L);
    EXPECT_EQ(valuetext::parseFloat("1.5", ','), std::nullopt);
}

TEST(Store, TypedReadsAndWritesGoThroughText) {
    TempHome h;
    auto s =
        storeOn(h, "v.ini",
                "[/]\r\nhex=$FF\r\nneg=-$10\r\nbool2=2\r\nbool0=0\r\nbooltext=true\r\nempty=\r\n"
                "[/etc/]\r\nlevel=3\r\n");
    EXPECT_EQ(s->ReadInteger("hex", 0, 0), 255);
    EXPECT_EQ(s->ReadInteger("neg", 0, 0), -16);
    EXPECT_TRUE(s->ReadBool("bool2", false, 0));
    EXPECT_FALSE(s->ReadBool("bool0", true, 0));
    EXPECT_TRUE(s->ReadBool("booltext", true, 0));
    EXPECT_FALSE(s->ReadBool("booltext", false, 0));
    EXPECT_EQ(s->ReadString("empty", "d", 0), "");
    EXPECT_EQ(s->ReadInteger("empty", 9, 0), 9);
    EXPECT_EQ(s->ReadInteger("/ETC/LEVEL", 0, 0), 3); // letter case is folded
    EXPECT_EQ(s->ReadInteger("", 11, 0), 11);
    s->WriteString("", "ignored", 0);

    s->WriteBool("flag", true, 0);
    s->WriteBool("flag", false, 1);
    s->WriteInteger("/points/x_pos", -7, 3);
    EXPECT_EQ(s->ReadString("flag", "", 0), "1");
    EXPECT_EQ(s->ReadString("flag", "", 1), "0");
    EXPECT_EQ(s->ReadString("points/x_pos", "", 3), "-7");

    // ReadFloat rounds its default to a double unless the key is empty.
    const long double third = 1.0L / 3;
    EXPECT_EQ(s->ReadFloat("missing", third, 0),
              static_cast<long double>(static_cast<double>(third)));
    EXPECT_EQ(s->ReadFloat("", third, 0), third);

    // Too small for any extended real reads as 0; too large gives the default.
    s->WriteString("tiny", "1e-5000", 0);
    s->WriteString("huge", "1e5000", 0);
    EXPECT_EQ(s->ReadFloat("tiny", 7, 0), 0.0L);
    EXPECT_EQ(s->ReadFloat("huge", 7, 0), 7.0L);
}

TEST(Store, FloatsFollowTheLocaleSeparator) {
    TempHome h;
    TIniNameValueTree s((h.cwd() / "f.ini").string());
    {
        LocaleGuard de("de_DE");
        s.WriteFloat("f", 1234.5L, 0);
        EXPECT_EQ(s.ReadString("f", "", 0), "1234,5");
        EXPECT_EQ(s.ReadFloat("f", 0, 0), 1234.5L);
    }
    LocaleGuard c("C");
    EXPECT_EQ(s.ReadFloat("f", 7, 0), 7.0L); // written under "," and read under "."
    s.WriteFloat("g", 0.1L, 0);              // rounded to a double first
    EXPECT_EQ(s.ReadString("g", "", 0), "0.1");
    EXPECT_EQ(s.ReadFloat("g", 0, 0), static_cast<long double>(0.1));
}

TEST(Store, DatesReadBackWhatTheyWrite) {
    LocaleGuard ru("ru_RU");
    TempHome h;
    TIniNameValueTree s((h.cwd() / "d.ini").string());
    const TDateTime noon = 46371.5; // 2026-12-15 12:00
    s.WriteDateTime("dt", noon, 0);
    s.WriteDate("d", noon, 0);
    s.WriteTime("t", 0.25, 0);
    s.WriteDateTime("midnight", 46371.0, 0);
    EXPECT_DOUBLE_EQ(s.ReadDateTime("dt", 0, 0), noon);
    EXPECT_DOUBLE_EQ(s.ReadDate("d", 0, 0), 46371.0);
    EXPECT_DOUBLE_EQ(s.ReadTime("t", 0, 0), 0.25);
    EXPECT_EQ(s.ReadString("midnight", "", 0).find(' '), std::string::npos);
    EXPECT_DOUBLE_EQ(s.ReadDate("missing", 5.0, 0), 5.0);
    s.WriteString("bad", "not a date", 0);
    EXPECT_DOUBLE_EQ(s.ReadDateTime("bad", 5.0, 0), 5.0);
}

TEST(StoreFile, ReadsAnyLayoutAndWritesTheNormalForm) {
    TempHome h;
    static const char raw[] = "orphan=1\n" // before the first section: dropped
                              ";x\r"       // comment, CR-only line end
                              "  [ /etc/ ]  \n"
                              "LEVEL = 7 \r\n"
                              "\t\n"
                              "no equals here\n"
                              "[/etc/]\r"
                              "level=8\n"
                              "level = 9\r\n"
                              "[/tail/]\n"
                              "a=1\0b=2\n";
    const std::string input(raw, sizeof raw - 1);
    auto s = storeOn(h, "n.ini", input);
    EXPECT_EQ(s->ReadInteger("/etc/level", 0, 0), 9); // the last section, the last line
    s->WriteInteger("/etc/level", 1, 0);              // replaced in place, caller's spelling
    s->WriteString("/new/k", "v", 0);
    ASSERT_TRUE(s->Flush());
    EXPECT_EQ(readFile(h.cwd() / "n.ini"), "[/etc/]\r\nLEVEL=7\r\nno equals here\r\n\r\n"
                                           "[/etc/]\r\nlevel=8\r\nlevel=1\r\n\r\n"
                                           "[/tail/]\r\na=1\r\n\r\n"
                                           "[/new/]\r\nk=v\r\n\r\n");
}

TEST(StoreFile, WriteIntoEmptyStoreGivesExactBytes) {
    TempHome h;
    {
        TIniNameValueTree s((h.cwd() / "e.ini").string());
        s.WriteInteger("/etc/level", 1, 0);
        EXPECT_TRUE(s.Flush());
    }
    EXPECT_EQ(readFile(h.cwd() / "e.ini"), "[/etc/]\r\nlevel=1\r\n\r\n");
    { TIniNameValueTree s((h.cwd() / "empty.ini").string()); } // destroyed: flushed
    EXPECT_TRUE(fs::exists(h.cwd() / "empty.ini"));
    EXPECT_EQ(fs::file_size(h.cwd() / "empty.ini"), 0u);
}

TEST(StoreFile, ReadOnlyStoreNeverWrites) {
    TempHome h;
    const std::string odd = "; comment\n\nstray line\n[ /a/ ]\nx = 1\n";
    h.writeFile("r.loc", odd);
    {
        TIniNameValueTree s((h.cwd() / "r.loc").string(), TIniNameValueTree::Access::ReadOnly);
        EXPECT_EQ(s.ReadInteger("/a/x", 0, 0), 1);
        s.WriteInteger("/a/x", 2, 0);
        EXPECT_FALSE(s.Flush());
    }
    EXPECT_EQ(readFile(h.cwd() / "r.loc"), odd);
    { TIniNameValueTree s((h.cwd() / "none.loc").string(), TIniNameValueTree::Access::ReadOnly); }
    EXPECT_FALSE(fs::exists(h.cwd() / "none.loc"));
}

TEST(StoreFile, MissingFileOrFolderIsEmptyStore) {
    TempHome h;
    fs::create_directory(h.cwd() / "dir.ini");
    TIniNameValueTree asFolder((h.cwd() / "dir.ini").string(), TIniNameValueTree::Access::ReadOnly);
    EXPECT_EQ(asFolder.ReadString("x", "d", 0), "d");

    TIniNameValueTree s((h.cwd() / "no/such/folder/s.ini").string());
    s.WriteInteger("k", 5, 0);
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(s.ReadInteger("k", 0, 0), 5); // still readable in memory
}

// A chosen file that no store can be made on, for reading or for writing: it raises, and the
// file stays as it was with nothing beside it. Rights bind only someone other than root, so the
// stores are made by nobody when the test is root.
TEST(StoreFile, AFileThatCannotBeReadBecomesNoStoreAndStaysAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> asItWas;
    };
    const std::string text = "[/a/]\r\nx=1\r\n\r\n";
    const Case cases[] = {
        // A link loop exists as a name but cannot be opened, not even by root.
        {"a link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         [](const fs::path& p) { return fs::read_symlink(p) == p.filename(); }},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
         [](const fs::path& p) { return fs::is_fifo(p); }},
        {"a socket", [](const fs::path& p) { qortest::makeUnreadable(p); },
         [](const fs::path& p) { return fs::is_socket(p); }},
        {"larger than the bound (sparse)",
         [&](const fs::path& p) {
             std::FILE* f = std::fopen(p.c_str(), "wb");
             ASSERT_TRUE(f);
             std::fputs(text.c_str(), f);
             std::fclose(f);
             fs::resize_file(p, storefile::MaxBytes + 1);
         },
         [&](const fs::path& p) {
             std::string head(text.size(), '?');
             std::FILE* f = std::fopen(p.c_str(), "rb");
             const bool read = f && std::fread(head.data(), 1, head.size(), f) == head.size();
             if (f) std::fclose(f);
             return read && head == text && fs::file_size(p) == storefile::MaxBytes + 1;
         }},
        {"one that may be written but not read",
         [&](const fs::path& p) {
             std::FILE* f = std::fopen(p.c_str(), "wb");
             ASSERT_TRUE(f);
             std::fputs(text.c_str(), f);
             std::fclose(f);
             fs::permissions(p, fs::perms(0222), fs::perm_options::replace);
         },
         [&](const fs::path& p) {
             return readFile(p) == text &&
                    (fs::status(p).permissions() & fs::perms::all) == fs::perms(0222);
         }},
    };
    for (const Case& c : cases) {
        TempHome h;
        fs::permissions(h.root(), fs::perms(0755), fs::perm_options::replace);
        fs::permissions(h.cwd(), fs::perms(0777), fs::perm_options::replace);
        const fs::path file = h.cwd() / "chosen.qor-kesta";
        c.make(file);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                 ::setresuid(65534, 65534, 65534) != 0))
                _exit(100);
            int made = 0;
            for (const auto access :
                 {TIniNameValueTree::Access::ReadWrite, TIniNameValueTree::Access::ReadOnly}) {
                try {
                    TIniNameValueTree store(file.string(), access);
                    ++made;
                } catch (const std::runtime_error&) {
                }
            }
            _exit(made);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": stores made (100: cannot become nobody)";
        EXPECT_TRUE(c.asItWas(file)) << c.what;
        for (const auto& e : fs::directory_iterator(h.cwd()))
            EXPECT_EQ(e.path().filename(), file.filename()) << c.what;
    }
}

TEST(StoreFile, FailedWriteKeepsTheOldFile) {
    // Through a temporary file, and in place in a folder that takes no new file (where the
    // reservation of the space meets the limit).
    for (const int folderFault : {0, EACCES}) {
        TempHome h;
        const std::string old = "[/etc/]\r\nlevel=1\r\n\r\n";
        h.writeFile("big.ini", old);
        const std::string path = (h.cwd() / "big.ini").string();

        // The child may write at most 4 KiB per file; the flush needs far more. RLIMIT_FSIZE
        // binds root too.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &lim);
            storefile::injectedFaults().temporaryFile = folderFault;
            TIniNameValueTree s(path);
            for (int i = 1; i <= 2000; ++i)
                s.WriteString("/data/line", std::string(40, 'x'), i);
            bool ok = s.Flush();
            _exit(ok ? 1 : 0); // the store's destructor would flush again: leave without it
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "Flush reported success although the write was cut short (" << folderFault << ")";
        EXPECT_EQ(readFile(path), old) << folderFault;
        for (const auto& e : fs::directory_iterator(h.cwd()))
            EXPECT_EQ(e.path().filename(), "big.ini");
    }
}

TEST(StoreFile, AFileTheUserMayNotWriteStaysAsItIs) {
    TempHome h;
    const std::string old = "[/a/]\r\nx=1\r\n\r\n";
    h.writeFile("locked.ini", old);
    const fs::path path = h.cwd() / "locked.ini";
    fs::permissions(path, fs::perms(0444), fs::perm_options::replace);
    // The folder is open to everyone, so only the file's own rights can stop the write.
    fs::permissions(h.root(), fs::perms(0755), fs::perm_options::replace);
    fs::permissions(h.cwd(), fs::perms(0777), fs::perm_options::replace);

    // Rights bind only someone other than root: the child becomes nobody when it can.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        TIniNameValueTree s(path.string());
        s.WriteInteger("/a/x", 2, 0);
        bool ok = s.Flush();
        _exit(ok ? 1 : 0); // leave without the destructor's flush
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "Flush replaced a file without the right to write it";
    EXPECT_EQ(readFile(path), old);
}

TEST(StoreFile, FlushKeepsPermissionsAndLinks) {
    TempHome h;
    h.writeFile("real.ini", "[/a/]\r\nx=1\r\n\r\n");
    fs::permissions(h.cwd() / "real.ini", fs::perms(0640), fs::perm_options::replace);
    fs::create_symlink("real.ini", h.cwd() / "link.ini");
    {
        TIniNameValueTree s((h.cwd() / "link.ini").string());
        s.WriteInteger("/a/x", 2, 0);
        ASSERT_TRUE(s.Flush());
    }
    EXPECT_TRUE(fs::is_symlink(h.cwd() / "link.ini"));
    EXPECT_EQ(readFile(h.cwd() / "real.ini"), "[/a/]\r\nx=2\r\n\r\n");
    EXPECT_EQ(fs::status(h.cwd() / "real.ini").permissions() & fs::perms::all, fs::perms(0640));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QOR_SANITIZED_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QOR_SANITIZED_ADDRESS_SPACE 1
#endif
#endif

// A file of blank lines needs hardly more room than its own bytes: with some hundreds of MiB of
// address space left, the largest store file of blank lines is read, not taken as unreadable.
TEST(StoreFile, AFileOfBlankLinesIsReadWithLittleRoomToSpare) {
#ifdef QOR_SANITIZED_ADDRESS_SPACE
    GTEST_SKIP() << "the sanitizers map far more address space than any limit would leave";
#endif
    TempHome h;
    const std::string head = "[/a/]\n", tail = "x=1\n";
    h.writeFile("blank.ini",
                head + std::string(storefile::MaxBytes - head.size() - tail.size(), '\n') + tail);
    const std::string path = (h.cwd() / "blank.ini").string();

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // What the process maps already, and 512 MiB more (the file's text takes 64 of them).
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        if (pages <= 0) _exit(10);
        const rlim_t limit =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
            (rlim_t{512} << 20);
        const rlimit lim{limit, limit};
        if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(11);
        try {
            TIniNameValueTree s(path, TIniNameValueTree::Access::ReadOnly);
            _exit(s.ReadInteger("/a/x", 0, 0) == 1 ? 0 : 12);
        } catch (const std::exception&) {
            _exit(13);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "12: wrong value, 13: the store could not be read";
}

namespace {

// The store's text with x = value and `lines` further lines, as a store writes it.
std::string storeText(int value, int lines) {
    std::string text = "[/a/]\r\nx=" + std::to_string(value) + "\r\n";
    for (int i = 1; i <= lines; ++i)
        text += "l#" + std::to_string(i) + "=" + std::string(30, 'v') + "\r\n";
    return text + "\r\n";
}

ino_t inodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// No temporary file can be had: the folder takes no new file, or the disk has no room for a
// second copy of the text. The file itself is then written in place where its space can be had.
TEST(StoreFile, WhereNoTemporaryFileCanBeHadTheStoreIsWrittenInPlace) {
    const storefile::InjectedFaultsReset reset;
    // The old file: one entry after a long comment, so that its normal form is far shorter.
    const std::string oldFile = "; " + std::string(20000, 'c') + "\r\n[/a/]\r\nx=1\r\n";
    struct Case {
        const char* what;
        storefile::InjectedFaults faults;
        bool fileThere;
        int newLines; // the new content: 0 is shorter than the old file, 1000 longer
        bool written;
    };
    const Case cases[] = {
        {"no right to write the folder, longer", {.temporaryFile = EACCES}, true, 1000, true},
        {"no right to write the folder, shorter", {.temporaryFile = EACCES}, true, 0, true},
        {"not permitted", {.temporaryFile = EPERM}, true, 1000, true},
        {"read-only mount (the file writable all the same)",
         {.temporaryFile = EROFS},
         true,
         1000,
         true},
        {"no file to write in place", {.temporaryFile = EACCES}, false, 1000, false},
        {"disk full", {.temporaryFile = EACCES, .reserve = ENOSPC}, true, 1000, false},
        {"quota exceeded", {.temporaryFile = EACCES, .reserve = EDQUOT}, true, 1000, false},
        {"nothing can be reserved, within the old blocks",
         {.temporaryFile = EACCES, .reserve = EOPNOTSUPP},
         true,
         0,
         true},
        {"nothing can be reserved, beyond the old blocks",
         {.temporaryFile = EACCES, .reserve = EOPNOTSUPP},
         true,
         1000,
         false},
        // The disk has no room for the temporary file, however far it got.
        {"no space to make the temporary file", {.temporaryFile = ENOSPC}, true, 0, true},
        {"no space to write the temporary file", {.temporaryWrite = ENOSPC}, true, 0, true},
        {"the quota met by the temporary file", {.temporaryWrite = EDQUOT}, true, 0, true},
        {"no space beyond the old blocks either",
         {.reserve = ENOSPC, .temporaryWrite = ENOSPC},
         true,
         1000,
         false},
        {"no space for the temporary file and no file to write in place",
         {.temporaryFile = ENOSPC},
         false,
         0,
         false},
        {"the temporary file's write fails otherwise", {.temporaryWrite = EIO}, true, 0, false},
    };
    for (const Case& c : cases) {
        TempHome h;
        // Through a link, which stays a link.
        const fs::path real = h.cwd() / "real.ini";
        if (c.fileThere) h.writeFile(real, oldFile);
        fs::create_symlink("real.ini", h.cwd() / "link.ini");
        const ino_t inode = inodeOf(real);
        TIniNameValueTree s((h.cwd() / "link.ini").string());
        for (int i = 1; i <= c.newLines; ++i)
            s.WriteString("/a/l", std::string(30, 'v'), i);
        storefile::injectedFaults() = c.faults;
        EXPECT_EQ(s.Flush(), c.written) << c.what;
        storefile::injectedFaults() = {};
        EXPECT_TRUE(fs::is_symlink(h.cwd() / "link.ini")) << c.what;
        if (!c.fileThere) {
            EXPECT_FALSE(fs::exists(real)) << c.what;
        } else if (c.written) {
            EXPECT_EQ(readFile(real), storeText(1, c.newLines)) << c.what;
            EXPECT_EQ(inodeOf(real), inode) << c.what << ": not written in place";
        } else {
            EXPECT_EQ(readFile(real), oldFile) << c.what;
        }
        // Nothing beside the file.
        for (const auto& e : fs::directory_iterator(h.cwd()))
            EXPECT_TRUE(e.path().filename() == "real.ini" || e.path().filename() == "link.ini")
                << c.what << ": " << e.path();
    }
}

TEST(StoreFile, AFileCutAtANulIsWrittenInPlaceOnlyBesideAKeptCopy) {
    const storefile::InjectedFaultsReset reset;
    const std::string cut("[/a/]\r\nx=1\r\n\0[/b/]\r\ny=2\r\n", 25);
    for (const bool copyThere : {false, true}) {
        TempHome h;
        h.writeFile("cut.ini", cut);
        if (copyThere) h.writeFile("cut.ini.bak", "an older copy");
        {
            TIniNameValueTree s((h.cwd() / "cut.ini").string());
            s.WriteInteger("/a/x", 3, 0);
            storefile::injectedFaults().temporaryFile = EACCES;
            // Without a copy of what followed the NUL, the file must not be written over.
            EXPECT_EQ(s.Flush(), copyThere) << copyThere;
        }
        storefile::injectedFaults() = {};
        if (copyThere) {
            EXPECT_EQ(readFile(h.cwd() / "cut.ini.bak"), cut);
            EXPECT_EQ(readFile(h.cwd() / "cut.ini"), "[/a/]\r\nx=3\r\n\r\n");
        } else {
            EXPECT_EQ(readFile(h.cwd() / "cut.ini"), cut);
            EXPECT_FALSE(fs::exists(h.cwd() / "cut.ini.bak"));
        }
    }
}

namespace {

// Makes the kernel answer every call of one system call by this process and its children with
// `action` (a seccomp return value). False where it cannot.
bool answerSystemCall(std::uint32_t call, std::uint32_t action) {
#if defined(__x86_64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Every fallocate answers EOPNOTSUPP, as on NFSv3, many FUSE file systems and ext4 files without
// extents.
bool refuseFallocate() {
    return answerSystemCall(__NR_fallocate, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA));
}

// A folder that nobody owns and may not write, with a store file in it that nobody may write:
// rights bind only someone other than root, so the writes run as nobody when the test is root.
class ReadOnlyFolder {
public:
    static constexpr uid_t kNobody = 65534;
    static constexpr gid_t kNogroup = 65534;

    ReadOnlyFolder() : folder_(home_.cwd() / "data"), file_(folder_ / "s.ini") {}
    ~ReadOnlyFolder() { fs::permissions(folder_, fs::perms(0755), fs::perm_options::replace); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    const fs::path& folder() const { return folder_; }
    const fs::path& file() const { return file_; }

    void put(const std::string& bytes) {
        fs::permissions(folder_.parent_path(), fs::perms(0755), fs::perm_options::replace);
        home_.writeFile(file_, bytes);
        if (root_) {
            fs::permissions(home_.root(), fs::perms(0755), fs::perm_options::replace);
            ASSERT_EQ(::chown(folder_.c_str(), kNobody, kNogroup), 0);
            ASSERT_EQ(::chown(file_.c_str(), kNobody, kNogroup), 0);
        }
        fs::permissions(folder_, fs::perms(0555), fs::perm_options::replace);
    }

    // Runs body in a child as nobody, the kernel refusing fallocate when asked; the child's exit
    // code (0 for success), or -1 when it did not exit.
    int run(bool noFallocate, const std::function<int()>& body) const {
        const pid_t pid = fork();
        if (pid < 0) return -2;
        if (pid == 0) {
            if (root_ &&
                (::setgroups(0, nullptr) != 0 || ::setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
                 ::setresuid(kNobody, kNobody, kNobody) != 0))
                _exit(100);
            if (noFallocate && !refuseFallocate()) _exit(101);
            _exit(body()); // leave without any destructor's flush
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    TempHome home_;
    bool root_ = ::geteuid() == 0;
    fs::path folder_, file_;
};

// Writes x = 2 and `lines` lines over the store file; 0 when the flush succeeded.
int flushOnto(const fs::path& file, int lines) {
    TIniNameValueTree s(file.string());
    s.WriteInteger("/a/x", 2, 0);
    for (int i = 1; i <= lines; ++i)
        s.WriteString("/a/l", std::string(30, 'v'), i);
    return s.Flush() ? 0 : 1;
}

} // namespace

TEST(StoreFile, AnOrdinaryUserKeepsItsStoreInAFolderItMayNotWrite) {
    // The old file: one entry after a long comment, so that a short new text fits its blocks.
    const std::string old = "; " + std::string(20000, 'c') + "\r\n" + storeText(1, 0);
    struct Case {
        const char* what;
        bool noFallocate; // the kernel refuses fallocate, as file systems without it do
        int lines; // 0: shorter than the old file, 540: longer within its last 4 KiB, 1000: longer
        bool written;
    };
    const Case cases[] = {
        {"reserved, longer", false, 1000, true},
        {"reserved, shorter", false, 0, true},
        {"nothing can be reserved, the text is shorter", true, 0, true},
        {"nothing can be reserved, longer within the file's last block", true, 540, true},
        {"nothing can be reserved, longer than the file's blocks", true, 1000, false},
    };
    for (const Case& c : cases) {
        ReadOnlyFolder f;
        f.put(old);
        EXPECT_EQ(f.run(c.noFallocate, [&] { return flushOnto(f.file(), c.lines); }),
                  c.written ? 0 : 1)
            << c.what;
        EXPECT_EQ(readFile(f.file()), c.written ? storeText(2, c.lines) : old) << c.what;
        // A store whose file is not there cannot be made in that folder.
        EXPECT_EQ(f.run(c.noFallocate,
                        [&] {
                            TIniNameValueTree fresh((f.folder() / "new.ini").string());
                            fresh.WriteInteger("/a/x", 2, 0);
                            return fresh.Flush() ? 1 : 0;
                        }),
                  0)
            << c.what;
        for (const auto& e : fs::directory_iterator(f.folder()))
            EXPECT_EQ(e.path().filename(), "s.ini") << c.what;
    }
}

TEST(StoreFile, AWriterKilledAfterItsReservationLeavesTheOldFileWhole) {
    const std::string old = storeText(1, 0);
    ReadOnlyFolder f;
    f.put(old);
    const int killed = f.run(false, [&] {
        storefile::injectedFaults().killAfterReserve = true;
        return flushOnto(f.file(), 1000);
    });
    EXPECT_EQ(killed, -1);
    // The same length and bytes: no tail of zeros that would bar every later write.
    EXPECT_EQ(readFile(f.file()), old);
    EXPECT_EQ(f.run(false, [&] { return flushOnto(f.file(), 1000); }), 0);
    EXPECT_EQ(readFile(f.file()), storeText(2, 1000));
}

TEST(StoreFile, AWriterKilledAtTheCutLeavesAFileThatReadsAsTheNewText) {
    // A long comment before x = 1: the new text, x = 2, is far shorter than the old file, whose
    // tail would bring x = 1 back.
    const std::string old = "; " + std::string(20000, 'c') + "\r\n" + storeText(1, 0);
    ReadOnlyFolder f;
    f.put(old);
    const int killed = f.run(false, [&] {
        if (!answerSystemCall(__NR_ftruncate, SECCOMP_RET_KILL_PROCESS)) return 101;
        return flushOnto(f.file(), 0);
    });
    ASSERT_EQ(killed, -1);
    const std::string left = readFile(f.file());
    ASSERT_EQ(left.size(), old.size()); // not cut
    EXPECT_EQ(IniDocument::parse(left).serialize(), storeText(2, 0));
    EXPECT_EQ(TIniNameValueTree(f.file().string(), TIniNameValueTree::Access::ReadOnly)
                  .ReadInteger("/a/x", 0, 0),
              2);
    // The next write leaves the file in its normal form.
    EXPECT_EQ(f.run(false, [&] { return flushOnto(f.file(), 0); }), 0);
    EXPECT_EQ(readFile(f.file()), storeText(2, 0));
}

TEST(StoreFile, AReadWhileAnotherProcessWritesInPlaceSeesOneTextWhole) {
    // Two texts of different lengths, written in turn in place while this process reads.
    const std::string texts[2] = {storeText(1, 40), storeText(2, 400)};
    ReadOnlyFolder f;
    f.put(texts[0]);
    const int ready = ::eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(ready, 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        _exit(f.run(false, [&] {
            for (int i = 1; i <= 400; ++i) {
                if (!storefile::write(f.file().string(), texts[i % 2])) return 1;
                if (i == 1) (void)::eventfd_write(ready, 1);
            }
            return 0;
        }));
    }
    eventfd_t started = 0;
    ASSERT_EQ(::eventfd_read(ready, &started), 0);
    ::close(ready);
    int reads = 0, mixed = 0, status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        const std::optional<std::string> read = storefile::read(f.file().string());
        ++reads;
        if (!read || (*read != texts[0] && *read != texts[1])) ++mixed;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
}

TEST(StoreFile, AWriteInPlaceWaitsForTheLockOfAnotherWriter) {
    ReadOnlyFolder f;
    f.put(storeText(1, 0));
    const int held = ::open(f.file().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(held);
        // The writer's own child: becomes nobody and writes while the lock is held.
        _exit(f.run(false, [&] { return flushOnto(f.file(), 1000); }));
    }
    ::usleep(300000);
    EXPECT_EQ(readFile(f.file()), storeText(1, 0)) << "written under another writer's lock";
    ::close(held);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(f.file()), storeText(2, 1000));
}

// Two copies of a program hold stores on one file. A copy whose store holds the text it last
// read from the file or wrote there leaves the file as the other copy left it; one whose text
// differs writes it, and the later write wins.
TEST(StoreFile, AStoreWhoseTextIsUnchangedLeavesItsFileAsAnotherCopyLeftIt) {
    const std::string normal = "[/etc/]\r\nlevel=1\r\n\r\n[/points/]\r\ncount=2\r\n\r\n";
    std::string big = "[/etc/]\r\nlevel=1\r\n\r\n[/]\r\n";
    for (int i = 0; i < 100000; ++i)
        big += "x#" + std::to_string(i) + "=" + std::to_string(i % 61) + "\r\n";
    big += "\r\n";
    using Change = std::function<void(TIniNameValueTree&)>;
    const Change nothing = [](TIniNameValueTree&) {};
    struct Case {
        const char* what;
        std::optional<std::string> file; // as the store reads it; none: no file
        Change change;
        bool flushedBefore; // the store flushes its change before the other copy writes
        bool writes;
    };
    const Case cases[] = {
        {"nothing done", normal, nothing, false, false},
        {"a big store, nothing done", big, nothing, false, false},
        {"the same values written again", normal,
         [](TIniNameValueTree& s) {
             s.WriteInteger("/etc/level", 1, 0);
             s.WriteString("/points/count", "2", 0);
         },
         false, false},
        {"a value changed and changed back", normal,
         [](TIniNameValueTree& s) {
             s.WriteInteger("/etc/level", 2, 0);
             s.WriteInteger("/etc/level", 1, 0);
         },
         false, false},
        {"the document replaced by an equal one", big,
         [&big](TIniNameValueTree& s) { *s.IniFile = IniDocument::parse(big); }, false, false},
        {"its own change written before the other copy's", normal,
         [](TIniNameValueTree& s) { s.WriteInteger("/points/count", 3, 0); }, true, false},
        {"a value changed", normal,
         [](TIniNameValueTree& s) { s.WriteInteger("/points/count", 3, 0); }, false, true},
        {"a line appended to a big store", big,
         [](TIniNameValueTree& s) { s.WriteInteger("x", 1, 100000); }, false, true},
        {"the name spelt in other letters", normal,
         [](TIniNameValueTree& s) { s.WriteInteger("/etc/LEVEL", 1, 0); }, false, true},
        // Read in another form, it is written in the normal form, as a store always did.
        {"a file with a comment and LF line ends", "; note\n[/etc/]\nlevel=1\n", nothing, false,
         true},
        {"a file read up to a NUL byte", std::string("[/etc/]\r\nlevel=1\r\n\r\n\0x", 22), nothing,
         false, true},
        {"no file when it was read", std::nullopt, nothing, false, true},
    };
    for (const Case& c : cases) {
        TempHome h;
        const fs::path path = h.cwd() / "kesta.rec";
        if (c.file) h.writeFile(path, *c.file);
        std::string others;
        {
            TIniNameValueTree mine(path.string());
            c.change(mine);
            if (c.flushedBefore) {
                ASSERT_TRUE(mine.Flush()) << c.what;
            }
            {
                // The other copy sets a record and ends.
                TIniNameValueTree other(path.string());
                other.WriteString("/Certificate/line", "a record", 0);
            }
            others = readFile(path);
            ASSERT_NE(others, mine.IniFile->serialize()) << c.what;
            EXPECT_TRUE(mine.Flush()) << c.what;
            EXPECT_EQ(readFile(path) == others, !c.writes) << c.what;
            if (c.writes) {
                EXPECT_TRUE(readFile(path) == mine.IniFile->serialize()) << c.what;
            }
            others = readFile(path);
        }
        // Its end writes nothing more.
        EXPECT_TRUE(readFile(path) == others) << c.what;
    }
}

// Where the disk fills up, a store whose text still fits the blocks its file holds is written
// there: a small file system of the test's own, filled to its last block. It is mounted in a
// private mount namespace of a child, where this machine lets a test do that.
TEST(StoreFile, AFullDiskTakesTheStoreWhereItFitsTheBlocksItsFileHolds) {
    // The old file: 20,018 bytes in five 4 KiB pages; x = 1 after a long comment.
    const std::string old = "; " + std::string(20000, 'c') + "\r\n" + storeText(1, 0);
    struct Case {
        const char* what;
        int lines; // of the new text, with x = 2
        bool written;
    };
    const Case cases[] = {
        {"shorter", 0, true},
        {"longer, within the file's last page", 540, true},
        {"longer than the file's pages", 1000, false},
    };
    constexpr int kNoMount = 77;
    for (const Case& c : cases) {
        TempHome h;
        const fs::path disk = h.cwd() / "disk", file = disk / "Brivo.sav";
        fs::create_directories(disk);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("qor-test", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
                _exit(kNoMount);
            h.writeFile(file, old);
            const ino_t inode = inodeOf(file);
            // Filled up: the last write stops for want of space.
            const int filler =
                ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const std::string block(4096, 'f');
            ssize_t n = 0;
            while ((n = ::write(filler, block.data(), block.size())) > 0) {
            }
            if (n == 0 || errno != ENOSPC) _exit(1);
            ::close(filler);
            if (flushOnto(file, c.lines) != (c.written ? 0 : 1)) _exit(2);
            if (readFile(file) != (c.written ? storeText(2, c.lines) : old)) _exit(3);
            if (inodeOf(file) != inode) _exit(4);
            for (const auto& e : fs::directory_iterator(disk))
                if (e.path() != file && e.path().filename() != "filler") _exit(5);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        if (WEXITSTATUS(status) == kNoMount)
            GTEST_SKIP() << "no file system of the test's own here";
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << c.what << " (1: not filled, 2: the flush's answer, 3: the file's text, 4: not in "
            << "place, 5: something beside it)";
    }
}

namespace {

// A pid that surely runs no more: a child that ended and was reaped.
pid_t endedPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

// A new name up to the longest the folder takes is written through a temporary file, and the
// cleaner of crashed writes knows that file's temporary files from every other file's: those of
// a name alike in all but its end, and those of a name that is what a long name's temporary
// files are named after.
TEST(StoreFile, EveryNameTheFolderTakesIsWrittenThroughATemporaryFile) {
    TempHome h;
    const long max = ::pathconf(h.cwd().c_str(), _PC_NAME_MAX);
    const std::size_t longest = max > 0 ? static_cast<std::size_t>(max) : 255;
    const auto named = [](std::size_t length, char fill) {
        const std::string head = std::to_string(length) + "-";
        return head + std::string(length - head.size() - 4, fill) + ".sav";
    };
    for (const std::size_t length : {std::size_t{100}, longest - 23, longest - 22, longest - 15,
                                     std::size_t{240}, std::size_t{250}, longest}) {
        const fs::path file = h.cwd() / named(length, 'n');
        h.writeFile(file, storeText(1, 0));
        const ino_t inode = inodeOf(file);
        TIniNameValueTree s(file.string());
        s.WriteInteger("/a/x", 2, 0);
        EXPECT_TRUE(s.Flush()) << length;
        EXPECT_EQ(readFile(file), storeText(2, 0)) << length;
        EXPECT_NE(inodeOf(file), inode) << length << ": not through a temporary file";
        for (const auto& e : fs::directory_iterator(h.cwd()))
            EXPECT_TRUE(e.path().filename().string().ends_with(".sav")) << e.path();
    }

    // Stale temporary files of three stores: the longest name, one alike but for its end, and
    // one named as the first one's temporary files are.
    const std::string first = named(longest, 'a');
    std::string alike = first;
    alike[alike.size() - 5] = 'b';
    const std::string firstHead =
        fs::path(storefile::temporaryPrefix((h.cwd() / first).string(), 1)).filename().string();
    // "." name-part mark pid "-": the mark takes five characters, the pid 1 one.
    const std::string asItsHead = firstHead.substr(1, firstHead.size() - 1 - 7);
    const pid_t ended = endedPid();
    // The widest pid there may be, of no process.
    const long widest = 2147483647;
    std::vector<std::string> stale[3];
    const std::string names[3] = {first, alike, asItsHead};
    for (int i = 0; i < 3; ++i)
        for (const long pid : {static_cast<long>(ended), widest}) {
            const fs::path temporary =
                storefile::temporaryPrefix((h.cwd() / names[i]).string(), pid) + "qqqqqq";
            h.writeFile(temporary, "stale");
            stale[i].push_back(temporary.filename());
        }
    // A writer that runs (pid 1 always does) keeps its file.
    const fs::path live = storefile::temporaryPrefix((h.cwd() / first).string(), 1) + "rrrrrr";
    h.writeFile(live, "live");
    const auto left = [&h](const std::vector<std::string>& files) {
        int n = 0;
        for (const std::string& f : files)
            n += fs::exists(h.cwd() / f);
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        { TIniNameValueTree opened((h.cwd() / names[i]).string()); }
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(left(stale[j]), j <= i ? 0 : 2) << names[i] << " opened, of " << names[j];
        EXPECT_TRUE(fs::exists(live));
    }
}

// The texts are read at once whatever lock anyone holds on them, and without taking one; the
// stores keep taking theirs. A child whose every flock ends it tells which read took one.
TEST(StoreFile, TextsAreReadWithoutTheLockThatStoresTake) {
    TempHome h;
    h.writeFile("kesta-1.loc", "[/]\r\ntitle=Kesta\r\n");
    const fs::path file = h.cwd() / "kesta-1.loc";
    // Held by another account, as any account that may read the file can.
    const int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    struct Case {
        const char* what;
        std::function<bool()> read;
        bool takesTheLock;
    };
    const Case cases[] = {
        {"a localisation",
         [&] { return TNameValueTreeQORLocalization(file.string()).Lookup("title") == "Kesta"; },
         false},
        {"a store for reading only (a loaded solution file)",
         [&] {
             return TIniNameValueTree(file.string(), TIniNameValueTree::Access::ReadOnly)
                        .ReadString("title", "", 0) == "Kesta";
         },
         true},
        {"a store for writing",
         [&] {
             TIniNameValueTree s(file.string());
             const bool read = s.ReadString("title", "", 0) == "Kesta";
             _exit(read ? 0 : 1); // before the store writes the file
             return read;
         },
         true},
    };
    for (const Case& c : cases) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!answerSystemCall(__NR_flock, SECCOMP_RET_KILL_PROCESS)) _exit(101);
            _exit(c.read() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 101) GTEST_SKIP() << "no seccomp here";
        if (c.takesTheLock) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << c.what;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
        }
    }
    ::close(held);
    EXPECT_EQ(readFile(file), "[/]\r\ntitle=Kesta\r\n");
}

// Big sections are indexed another way than small ones: every lookup must still find the last
// line of a name, letter case folded, in the last section of a name; writes replace that line.
TEST(StoreDocument, LookupsInBigSectionsFindTheLastLineOfEachName) {
    struct Model {
        std::string name, value;
        bool hasEquals = true;
    };
    std::vector<Model> big;
    // Enough lines for the index of a long section: names that repeat in other letter cases
    // (Cyrillic too: 0xE0 is the small letter of 0xC0), lines without "=", names whose hashes
    // are near.
    for (int i = 0; i < 9000; ++i) {
        const std::string n = std::to_string(i % 600);
        big.push_back({(i % 3 ? "k#" : "K#") + n, "v" + std::to_string(i)});
        if (i % 7 == 0) big.push_back({"\xE0" + n, "low" + std::to_string(i)});
        if (i % 11 == 0) big.push_back({"\xC0" + n, "up" + std::to_string(i)});
        if (i % 13 == 0) big.push_back({"text line " + n, "", false});
    }
    const auto sectionText = [](const std::string& name, const std::vector<Model>& lines) {
        std::string text = "[" + name + "]\r\n";
        for (const Model& l : lines)
            text += l.hasEquals ? l.name + "=" + l.value + "\r\n" : l.name + "\r\n";
        return text + "\r\n";
    };
    const std::vector<Model> firstSmall = {{"a", "1"}, {"b", "2"}};
    std::vector<Model> lastSmall = {{"A", "3"}, {"c", "4"}};
    IniDocument doc =
        IniDocument::parse(sectionText("/small/", firstSmall) + sectionText("/big/", big) +
                           sectionText("/SMALL/", lastSmall));

    // What a lookup must give: the value of the last line of each folded name.
    const auto lastValues = [](const std::vector<Model>& lines) {
        std::map<std::string, std::string> last;
        for (const Model& l : lines)
            if (l.hasEquals) last[cp1251::upperCase(l.name)] = l.value;
        return last;
    };
    const auto expected = [](const std::map<std::string, std::string>& last,
                             const std::string& name) -> std::optional<std::string> {
        const auto it = last.find(cp1251::upperCase(name));
        if (it == last.end()) return std::nullopt;
        return it->second;
    };
    const auto expectAll = [&](const char* when) {
        const auto inBig = lastValues(big), inSmall = lastValues(lastSmall);
        for (int i = 0; i < 620; ++i) {
            const std::string n = std::to_string(i);
            for (const std::string& name :
                 {"k#" + n, "K#" + n, "\xC0" + n, "\xE0" + n, "text line " + n})
                EXPECT_EQ(doc.find("/BIG/", name), expected(inBig, name)) << when << ": " << name;
        }
        for (const char* name : {"a", "b", "c", "new"})
            EXPECT_EQ(doc.find("/small/", name), expected(inSmall, name)) << when << ": " << name;
    };
    expectAll("as read");

    // Written over in place (in the caller's spelling), and new names at the end.
    const auto write = [&](std::vector<Model>& lines, const std::string& name,
                           const std::string& value) {
        doc.set(&lines == &big ? "/big/" : "/small/", name, value);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->hasEquals && cp1251::upperCase(it->name) == cp1251::upperCase(name)) {
                *it = {name, value};
                return;
            }
        lines.push_back({name, value});
    };
    for (int i = 0; i < 700; i += 3)
        write(big, (i % 2 ? "k#" : "\xE0") + std::to_string(i), "w" + std::to_string(i));
    write(lastSmall, "a", "5");
    write(lastSmall, "new", "6");
    write(big, "k#5", "again");
    expectAll("after writing");
    EXPECT_EQ(doc.serialize(), sectionText("/small/", firstSmall) + sectionText("/big/", big) +
                                   sectionText("/SMALL/", lastSmall));
}

// A name repeated many times is found at its last line and written there, whether its section is
// looked through or indexed, in other letter cases and among names whose hashes are equal;
// every other line is written back as it was.
TEST(StoreDocument, ARepeatedNameIsReachedAtItsLastLine) {
    struct Case {
        const char* what;
        int rounds;
        std::vector<std::string> names; // a line of each, round after round ("" a line without "=")
    };
    // n57707 and n294430 have one hash; n2860 and n4475 the same leading bits of theirs.
    const Case cases[] = {
        {"a few times, looked through", 4, {"name"}},
        {"many times", 100000, {"name"}},
        {"in other letter cases", 3000, {"name", "NAME", "Name"}},
        {"among other names and text lines", 3000, {"name", "other", "", "name"}},
        {"names of one hash", 3000, {"n57707", "N294430", "n294430"}},
        {"names of one key", 3000, {"n2860", "n4475", "N2860"}},
        {"once each, among others",
         1,
         {"n2860", "n4475", "n57707", "n294430", "o1", "o2", "o3", "o4", "o5", "o6"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines; // as written back, without the line ends
        for (int r = 0; r < c.rounds; ++r)
            for (std::size_t k = 0; k < c.names.size(); ++k)
                lines.push_back(c.names[k].empty() ? "text line"
                                                   : c.names[k] + "=" + std::to_string(r) + "." +
                                                         std::to_string(k));
        const auto normalForm = [&lines] {
            std::string text = "[/s/]\r\n";
            for (const std::string& l : lines)
                text += l + "\r\n";
            return text + "\r\n";
        };
        // The last line of the name's letters, whatever their case.
        const auto lastOf = [&lines](const std::string& name) -> std::optional<std::size_t> {
            for (std::size_t i = lines.size(); i-- > 0;) {
                const std::size_t eq = lines[i].find('=');
                if (eq != std::string::npos &&
                    cp1251::upperCase(lines[i].substr(0, eq)) == cp1251::upperCase(name))
                    return i;
            }
            return std::nullopt;
        };
        IniDocument doc = IniDocument::parse(normalForm());
        for (const std::string& name : c.names) {
            if (name.empty()) continue;
            const std::string& last = lines[*lastOf(name)];
            EXPECT_EQ(doc.find("/S/", name), last.substr(last.find('=') + 1)) << c.what << name;
        }
        EXPECT_EQ(doc.find("/s/", "text line"), std::nullopt) << c.what;

        // Each name written twice, in lower case: its last line changes, in place.
        for (const std::string& name : c.names) {
            if (name.empty()) continue;
            std::string lower = name;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (const char* value : {"first", "second"}) {
                doc.set("/s/", lower, value);
                lines[*lastOf(name)] = lower + "=" + value;
            }
            EXPECT_EQ(doc.find("/s/", name), "second") << c.what << name;
        }
        // Compared whole: a difference of such long texts is too slow to print.
        EXPECT_TRUE(doc.serialize() == normalForm()) << c.what << ": not written back as it was";
    }
}
