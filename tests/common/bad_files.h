// Bad files in place of the per-user stores and the localisation files of the three programs.
// One table, run against the framework's task start and against the real Kesta1, Brivo1 and
// Brivo2 windows: each case puts its file in place, the program starts and must stay responsive,
// and afterwards the files must be as the case says. A case learns the program it runs in, and
// may say that it applies to some programs only.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stores/ini_name_value_tree.h"
#include "stores/name_value_tree.h"
#include "test_env.h"

namespace qortest {

// The program a case runs in: its task, level, files and the shape of its own work.
struct BadFileProgram {
    std::string name; // "Kesta1": names the instantiation
    std::string task; // the task identifier given to the task start: "kesta", "Brivo"
    int level;        // 1 or 2
    // Two places of the program's work that its window accepts: Kesta1's grid nodes in pixels,
    // the lighting programs' open lattice points. The window drivers click the first.
    std::array<std::pair<int32_t, int32_t>, 2> items;
    // The program's real window runs (the window drivers set it), not the task start alone.
    bool window = false;

    bool isKesta() const { return task == "kesta"; }
    std::string edition() const { return "QOR-2009-" + std::to_string(level); }
    std::string commonTexts() const { return edition() + ".loc"; }
    std::string taskTexts() const { return task + "-" + std::to_string(level) + ".loc"; }
    // One of the four per-user stores by its extension: "sav" gives "kesta.sav".
    std::string store(const std::string& ext) const { return task + "." + ext; }
    // The per-user folder and a file in it.
    std::filesystem::path data(const TempHome& home, const std::string& file = "") const;
    // A text the task's localisation holds and its window shows.
    std::string captionKey() const { return isKesta() ? "/form/caption" : "title"; }

    // `count` items (the two above, again and again) as the program stores its work (point set
    // or light set): the store text of their section, and the same written into a store.
    std::string workText(std::size_t count) const;
    // The same for the places given, in their order.
    std::string workText(const std::vector<std::pair<int32_t, int32_t>>& places) const;
    void writeWork(TNameValueTree& store, std::size_t count) const;
    // How many items a store says it holds; -1 when it says nothing readable.
    int32_t workCount(const TNameValueTree& store) const;
    // The stored column (Kesta1: x in pixels) of item i (from 0); -1 when there is none.
    int32_t workColumn(const TNameValueTree& store, std::size_t i) const;
};

const BadFileProgram& kesta1Program();
const BadFileProgram& brivo1Program();
const BadFileProgram& brivo2Program();

struct BadFileCase {
    std::string name; // a test name
    // Puts the bad file in place, after the real localisation files were copied.
    std::function<void(const TempHome&, const BadFileProgram&)> prepare;
    // Right after the start, before the program changes anything: what it opened and shows.
    std::function<void(const TempHome&, const BadFileProgram&)> started;
    // After the program ended: the files.
    std::function<void(const TempHome&, const BadFileProgram&)> ended;
    // The programs the case applies to; every program when empty.
    std::function<bool(const BadFileProgram&)> appliesTo = {};
    // After their click the drivers make a new record, each the program's own way (Kesta1: 19
    // points, the lighting programs: the whole floor lit; the task start: a record of the work
    // through the record protocol), so the record and the autosave then hold the same work.
    bool newRecord = false;
};

// The cases that apply to a program, in table order.
std::vector<BadFileCase> badFileCases(const BadFileProgram& program);

inline std::ostream& operator<<(std::ostream& os, const BadFileCase& c) {
    return os << c.name;
}

// A store on a file, for reading what a program wrote; it writes nothing back.
std::unique_ptr<TIniNameValueTree> readOnly(const std::filesystem::path& p);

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
