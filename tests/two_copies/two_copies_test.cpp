// Two copies of one program on one home, as a double click on the launcher starts them: copy B
// starts and waits idle with the statement up; copy A starts, changes its work (Kesta1: a new
// record with its certificate) and ends by File > Exit; B ends later, by SIGTERM. B changed
// nothing, so every file stays as A left it, byte for byte. Both copies are the program's real
// main block and windows (the end driver of tests/common/program_end_driver.cpp).
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/bad_files.h"
#include "common/test_env.h"

namespace fs = std::filesystem;
using qortest::BadFileProgram;
using qortest::TempHome;

namespace {

// A guard against a copy that never ends, not a measure of speed.
constexpr auto kPatience = std::chrono::seconds(60);

struct Copy {
    pid_t pid = -1;
    int standing = -1; // the read end of the driver's descriptor 3
};

// Starts the driver with its arguments and a pipe on its descriptor 3, in this process's home
// and current directory; SIGTERM at its default action.
Copy start(const std::string& Driver, const std::vector<std::string>& Args) {
    std::vector<std::string> args = {Driver};
    args.insert(args.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3);
        ::signal(SIGTERM, SIG_DFL);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// True when the scene stood (the driver wrote its byte) within kPatience.
bool stood(const Copy& C) {
    pollfd p{C.standing, POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, int(std::chrono::milliseconds(kPatience).count())) == 1 &&
           ::read(C.standing, &byte, 1) == 1;
}

// How the copy ended; none when it did not within kPatience (it is killed then).
std::optional<int> end(const Copy& C) {
    ::close(C.standing);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (::waitpid(C.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(C.pid, SIGKILL);
            ::waitpid(C.pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

bool exitedCleanly(const std::optional<int>& Status) {
    return Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0;
}

// The four per-user stores by extension.
std::map<std::string, std::string> stores(const TempHome& Home, const BadFileProgram& P) {
    std::map<std::string, std::string> out;
    for (const char* ext : {"set", "stat", "sav", "rec"}) {
        const fs::path file = P.data(Home, P.store(ext));
        out[ext] = fs::exists(file) ? qortest::readFile(file) : "<none>";
    }
    return out;
}

std::vector<std::string> placesArgs(const std::vector<std::pair<int32_t, int32_t>>& Places) {
    std::vector<std::string> out;
    for (const auto& [x, y] : Places) {
        out.push_back(std::to_string(x));
        out.push_back(std::to_string(y));
    }
    return out;
}

struct TwoCopies {
    std::string name;
    const char* driver;
    const BadFileProgram* program;
    std::string scene; // copy A's: its places make the change
    std::vector<std::pair<int32_t, int32_t>> places;
    bool record; // A's change is a new record
};

// Test names say the program.
void PrintTo(const TwoCopies& C, std::ostream* Out) {
    *Out << C.name;
}

class TwoCopiesOnOneHome : public ::testing::TestWithParam<TwoCopies> {};

TEST_P(TwoCopiesOnOneHome, AnIdleCopyLeavesTheOtherCopysFilesAsItLeftThem) {
    const TwoCopies& c = GetParam();
    const BadFileProgram& p = *c.program;
    TempHome home;
    home.copyLoc({p.commonTexts(), p.taskTexts()});
    const std::vector<std::string> anywhere = placesArgs({p.items.begin(), p.items.end()});
    const auto args = [](std::vector<std::string> Head, const std::vector<std::string>& Tail) {
        Head.insert(Head.end(), Tail.begin(), Tail.end());
        return Head;
    };

    // An earlier session, closed at once: the player has every file already.
    ASSERT_TRUE(exitedCleanly(end(start(c.driver, args({"statement", "close"}, anywhere)))));
    const auto earlier = stores(home, p);
    for (const auto& [ext, text] : earlier)
        ASSERT_NE(text, "<none>") << ext;

    const Copy b = start(c.driver, args({"statement", "wait"}, anywhere));
    ASSERT_TRUE(stood(b)) << "copy B never stood";
    ASSERT_TRUE(exitedCleanly(end(start(c.driver, args({c.scene, "close"}, placesArgs(c.places))))))
        << "copy A";
    const auto left = stores(home, p);
    EXPECT_NE(left.at("sav"), earlier.at("sav"));
    EXPECT_EQ(p.workCount(*qortest::readOnly(p.data(home, p.store("sav")))),
              int32_t(c.places.size()));
    if (c.record) {
        const auto record = qortest::readOnly(p.data(home, p.store("rec")));
        EXPECT_EQ(p.workCount(*record), int32_t(c.places.size()));
        EXPECT_GT(record->ReadInteger("/Certificate/lines", 0, 0), 0);
    }

    ::kill(b.pid, SIGTERM);
    const std::optional<int> ended = end(b);
    ASSERT_TRUE(ended && WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGTERM) << "copy B";
    const auto now = stores(home, p);
    for (const auto& [ext, text] : left)
        EXPECT_TRUE(now.at(ext) == text) << p.store(ext) << " written over by the idle copy";
}

// Nineteen nodes spread over Kesta1's field: their tree is a new record.
std::vector<std::pair<int32_t, int32_t>> recordNodes() {
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (int i = 0; i < 19; ++i)
        nodes.emplace_back(13 + 13 * ((i * 7) % 33), 13 + 13 * ((i * 12) % 33));
    return nodes;
}

INSTANTIATE_TEST_SUITE_P(Programs, TwoCopiesOnOneHome,
                         ::testing::Values(TwoCopies{"Kesta1", QOR_KESTA1_DRIVER,
                                                     &qortest::kesta1Program(), "record",
                                                     recordNodes(), true},
                                           TwoCopies{"Brivo1",
                                                     QOR_BRIVO1_DRIVER,
                                                     &qortest::brivo1Program(),
                                                     "idle",
                                                     {qortest::brivo1Program().items.begin(),
                                                      qortest::brivo1Program().items.end()},
                                                     false}),
                         [](const auto& Info) { return Info.param.name; });

} // namespace
