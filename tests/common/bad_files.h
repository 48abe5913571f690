// Bad files in place of the per-user stores and the localisation files of Kesta1 (the lighting
// programs open theirs through the same framework code). One table, run against the framework's
// task start and against the real Kesta1 window: each case puts its file in place, the program
// starts and must stay responsive, and afterwards the files must be as the case says.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "test_env.h"

namespace qortest {

struct BadFileCase {
    std::string name; // a test name
    // Puts the bad file in place, after the real localisation files were copied.
    std::function<void(const TempHome&)> prepare;
    // Right after the start, before the program changes anything: what it opened and shows.
    std::function<void(const TempHome&)> started;
    // After the program ended: the files.
    std::function<void(const TempHome&)> ended;
};

const std::vector<BadFileCase>& badFileCases();

inline std::ostream& operator<<(std::ostream& os, const BadFileCase& c) {
    return os << c.name;
}

// Kesta1's per-user folder and a file in it.
std::filesystem::path kestaData(const TempHome& home, const std::string& name = "");

// What every driver checks after the start: the event loop still serves.
void expectResponsive();

// Ends the test program with a message when the program under test has not come back in time:
// a start that blocks for ever must fail, not hang the suite.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace qortest
