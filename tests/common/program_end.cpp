#include "program_end.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "test_env.h"

namespace fs = std::filesystem;

namespace qortest {

namespace {

// A guard against a child that never ends, not a measure of speed: sanitized builds on a busy
// machine start slowly.
constexpr auto kPatience = std::chrono::seconds(60);

const std::array<const char*, 4> kStores = {"set", "stat", "sav", "rec"};

std::string describe(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "status " + std::to_string(status);
}

// Waits for the child to end; SIGKILL and nullopt after kPatience.
std::optional<int> waitEnd(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// One byte on Fd within kPatience; false at its end or when none came.
bool readByte(int Fd) {
    pollfd p{Fd, POLLIN, 0};
    const int ms = int(std::chrono::milliseconds(kPatience).count());
    if (::poll(&p, 1, ms) != 1) return false;
    char byte;
    return ::read(Fd, &byte, 1) == 1;
}

struct Child {
    pid_t pid = -1;
    int fd = -1; // the read end of the child's descriptor `childFd`
};

// Starts Argv[0] with Env added and a pipe on the child's descriptor ChildFd, the three ending
// signals at their default actions (SIGHUP ignored when HupIgnored) and none blocked.
Child spawn(const std::vector<std::string>& Argv, const std::vector<std::string>& Env, int ChildFd,
            bool HupIgnored = false) {
    // Everything the child needs is made before the fork: after it, only calls that are safe
    // in the child of a process with threads.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& mine : Env)
            replaced = replaced || mine.substr(0, mine.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), Env.begin(), Env.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : Argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (fds[1] == ChildFd)
            ::fcntl(ChildFd, F_SETFD, 0);
        else
            ::dup2(fds[1], ChildFd);
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        for (int s : {SIGTERM, SIGHUP, SIGINT})
            ::sigaction(s, &action, nullptr);
        action.sa_handler = SIG_IGN;
        if (HupIgnored) ::sigaction(SIGHUP, &action, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

// A display of our own: an Xvfb that tells its number through a descriptor.
class XServer {
public:
    static constexpr const char* kBinary = "/usr/bin/Xvfb";
    static bool available() { return ::access(kBinary, X_OK) == 0; }

    XServer() {
        child_ = spawn(
            {kBinary, "-displayfd", "4", "-nolisten", "tcp", "-screen", "0", "1280x800x24"}, {}, 4);
        if (child_.pid < 0) return;
        std::string number;
        pollfd p{child_.fd, POLLIN, 0};
        char c;
        while (::poll(&p, 1, 10000) == 1 && ::read(child_.fd, &c, 1) == 1 && c != '\n')
            number += c;
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    void stop() {
        if (child_.pid < 0) return;
        ::kill(child_.pid, SIGTERM);
        ::waitpid(child_.pid, nullptr, 0);
        ::close(child_.fd);
        child_.pid = -1;
    }

private:
    Child child_;
    std::string display_;
};

// The running program catches the three ending signals, but SIGHUP when it was ignored at
// start: it stays ignored.
void expectCaught(pid_t Pid, bool HupIgnored) {
    const std::string status = readFile("/proc/" + std::to_string(Pid) + "/status");
    const auto mask = [&](const std::string& Name) {
        const std::size_t at = status.find(Name + ":");
        return at == std::string::npos
                   ? 0ull
                   : std::stoull(status.substr(at + Name.size() + 1), nullptr, 16);
    };
    const auto bit = [](int Signal) { return 1ull << (Signal - 1); };
    const unsigned long long caught = mask("SigCgt"), ignored = mask("SigIgn");
    EXPECT_TRUE(caught & bit(SIGTERM));
    EXPECT_TRUE(caught & bit(SIGINT));
    if (HupIgnored) {
        EXPECT_TRUE(ignored & bit(SIGHUP)) << "SIGHUP was ignored at start";
    } else {
        EXPECT_TRUE(caught & bit(SIGHUP));
    }
}

// What a run left: the four stores by extension, and every file under the documents folder
// by its path there.
struct Files {
    std::map<std::string, std::optional<std::string>> stores;
    std::map<std::string, std::string> documents;
};

Files readFiles(const TempHome& Home, const BadFileProgram& P) {
    Files out;
    for (const char* ext : kStores) {
        const fs::path file = P.data(Home, P.store(ext));
        out.stores[ext] = fs::exists(file) ? std::optional(readFile(file)) : std::nullopt;
    }
    if (fs::exists(Home.documents()))
        for (const auto& entry : fs::recursive_directory_iterator(Home.documents()))
            if (entry.is_regular_file())
                out.documents[fs::relative(entry.path(), Home.documents()).string()] =
                    readFile(entry.path());
    return out;
}

// The solution file that the scenes save and load, in the folder the file dialogs start in.
fs::path solutionFile(const TempHome& Home, const BadFileProgram& P) {
    return Home.documents() / P.edition() / P.task / ("end.qor-" + P.task);
}

// The places the scene clicks.
std::vector<std::pair<int32_t, int32_t>> placesOf(const BadFileProgram& P,
                                                  const ProgramEndRow& Row) {
    if (!Row.places.empty()) return Row.places;
    return {P.items.begin(), P.items.end()};
}

// The scenes that place nothing: the work of an earlier run is there instead.
bool placesNothing(const ProgramEndRow& Row) {
    return Row.scene == "statement" || Row.scene == "startPump";
}

// How many items the scene's work holds.
std::size_t workOf(const BadFileProgram& P, const ProgramEndRow& Row) {
    return Row.loads.empty() ? placesOf(P, Row).size() : Row.loads.size();
}

// One run of the driver on a fresh home: the scene, then Ending ("close" for File > Exit,
// "exit1", or "wait" for the row's signals or the X server's end). Returns the files it left;
// Status gets how it ended.
Files runDriver(const std::string& Driver, const BadFileProgram& P, const ProgramEndRow& Row,
                const std::string& Ending, XServer* X, std::optional<int>& Status,
                const std::function<void(const TempHome&)>& Inspect = {}) {
    TempHome home;
    home.copyLoc({P.commonTexts(), P.taskTexts()});
    if (placesNothing(Row)) home.writeFile(P.data(home, P.store("sav")), P.workText(2));
    if (!Row.settings.empty()) home.writeFile(P.data(home, P.store("set")), Row.settings);
    if (!Row.loads.empty()) home.writeFile(solutionFile(home, P), P.workText(Row.loads));

    std::vector<std::string> argv = {Driver, Row.scene, Ending};
    for (const auto& [x, y] : placesOf(P, Row)) {
        argv.push_back(std::to_string(x));
        argv.push_back(std::to_string(y));
    }
    std::vector<std::string> env;
    if (X) env = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + X->display()};
    const Child child = spawn(argv, env, 3, Row.hupIgnored);
    if (child.pid < 0) {
        ADD_FAILURE() << "cannot start " << Driver;
        return {};
    }
    if (Ending == "wait") {
        if (readByte(child.fd)) {
            if (X)
                X->stop();
            else
                expectCaught(child.pid, Row.hupIgnored);
            for (int s : Row.signals)
                ::kill(child.pid, s);
        } else {
            ADD_FAILURE() << Row.name << ": the scene never stood";
        }
    }
    ::close(child.fd);
    Status = waitEnd(child.pid);
    if (Inspect) Inspect(home);
    return readFiles(home, P);
}

} // namespace

std::vector<ProgramEndRow> programEndRows() {
    return {
        {.name = "Sigterm", .scene = "idle", .signals = {SIGTERM}, .endsBy = SIGTERM},
        {.name = "Sighup", .scene = "idle", .signals = {SIGHUP}, .endsBy = SIGHUP},
        {.name = "Sigint", .scene = "idle", .signals = {SIGINT}, .endsBy = SIGINT},
        {.name = "SigtermWithClearsQuestionUp",
         .scene = "question",
         .signals = {SIGTERM},
         .endsBy = SIGTERM},
        {.name = "SigtermWithTheStatementUpAtTheFirstStart",
         .scene = "statement",
         .signals = {SIGTERM},
         .endsBy = SIGTERM},
        // A second signal, while the first one's end goes on, changes nothing. (Of two different
        // ones, either may be handled first: threads take them as they come.)
        {.name = "SigtermTwice", .scene = "idle", .signals = {SIGTERM, SIGTERM}, .endsBy = SIGTERM},
        // SIGHUP ignored at start stays ignored; SIGTERM then ends the program.
        {.name = "SighupIgnoredAtStartStaysIgnored",
         .scene = "idle",
         .signals = {SIGHUP, SIGTERM},
         .hupIgnored = true,
         .endsBy = SIGTERM},
        {.name = "ExitFromInsideTheEventLoop", .scene = "idle"},
        {.name = "ExitWithClearsQuestionUp", .scene = "question"},
        {.name = "ExitWithTheStatementUpAtTheFirstStart", .scene = "statement"},
    };
}

std::vector<ProgramEndRow> xServerGoneRows() {
    std::vector<ProgramEndRow> rows;
    for (const char* scene : {"idle", "question", "statement"})
        rows.push_back(
            {.name = std::string("XServerGone_") + scene, .scene = scene, .xServer = true});
    return rows;
}

void checkProgramEnd(const std::string& Driver, const BadFileProgram& P, const ProgramEndRow& Row) {
    std::optional<XServer> x;
    if (Row.xServer) {
        if (!XServer::available()) GTEST_SKIP() << "no Xvfb on this machine";
        x.emplace();
        ASSERT_FALSE(x->display().empty()) << "Xvfb gave no display";
    }

    std::optional<int> status;
    // What File > Exit leaves is the work, the settings and the counters of the run.
    const auto closedHolds = [&](const TempHome& Home) {
        const auto store = [&](const std::string& Ext) {
            return readOnly(P.data(Home, P.store(Ext)));
        };
        const auto sav = store("sav");
        const auto work = int32_t(workOf(P, Row));
        EXPECT_EQ(P.workCount(*sav), work);
        if (Row.record) {
            EXPECT_EQ(P.workCount(*store("rec")), work);
        }
        if (Row.saves) {
            EXPECT_EQ(P.workCount(*readOnly(solutionFile(Home, P))), work);
        }
        EXPECT_EQ(sav->ReadInteger("/etc/level", 0, 0), P.level);
        EXPECT_TRUE(store("set")->ReadBool("/help/showonstart/statement", false, 0));
        if (!placesNothing(Row)) {
            EXPECT_EQ(store("stat")->ReadInteger("/help/usermanual", 0, 0), 1);
        }
    };
    const Files closed = runDriver(Driver, P, Row, "close", x ? &*x : nullptr, status, closedHolds);
    ASSERT_TRUE(status) << "File > Exit did not end the program";
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "File > Exit ended with " << describe(*status);
    for (const char* ext : kStores)
        ASSERT_TRUE(closed.stores.at(ext)) << P.store(ext) << " missing after File > Exit";

    const std::string ending = Row.signals.empty() && !Row.xServer ? "exit1" : "wait";
    const Files ended = runDriver(Driver, P, Row, ending, x ? &*x : nullptr, status);
    ASSERT_TRUE(status) << Row.name << ": the program did not end";
    if (Row.endsBy != 0) {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == Row.endsBy)
            << Row.name << " ended with " << describe(*status);
    } else {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
            << Row.name << " ended with " << describe(*status);
    }
    for (const char* ext : kStores) {
        ASSERT_TRUE(ended.stores.at(ext)) << Row.name << ": no " << P.store(ext);
        EXPECT_EQ(*ended.stores.at(ext), *closed.stores.at(ext))
            << Row.name << ": " << P.store(ext);
    }
    EXPECT_EQ(ended.documents, closed.documents) << Row.name << ": the solution files";
}

} // namespace qortest
