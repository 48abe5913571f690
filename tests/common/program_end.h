// How a task program ends when the desktop ends it. One table of endings, each run in a child
// process that runs the program's end driver (program_end_driver.cpp: the real main block and
// windows) on a fresh home, next to the same scene ended by File > Exit on another fresh home.
// The child must end as the row says, without a crash signal, and leave the four per-user stores
// exactly as File > Exit leaves them.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bad_files.h"

namespace qortest {

struct ProgramEndRow {
    std::string name; // a test name
    // The driver's scene: "idle", "question", "statement", or one of a program's own boxes:
    // Kesta1's "record" (the last of the places makes a new record, whose box stays up) and
    // "pump" (the same, but the exit(1) comes from inside the solver's pump of that point's
    // calculation); the lighting programs' "saveFailed" (Save into a solution file whose
    // writes fail, whose box stays up) and "loadRecord" (Load of a solution that is a new
    // record whose store writes fail, whose box stays up); Kesta1's "startPump" (nothing is
    // placed, and the exit(1) comes from inside the solver's pump of the first showing's
    // calculation of the autosaved work, before the settings are read).
    std::string scene;
    // Sent one after the other once the scene stands. None: the driver calls exit(1) from inside
    // the running loop instead (or, with xServer, the X server goes away).
    std::vector<int> signals = {};
    bool hupIgnored = false; // SIGHUP ignored when the program starts, as under nohup
    bool xServer = false;    // on a real X server (Xvfb), which is stopped under the program
    // What the child ends by: this signal, or exit status 1 when 0.
    int endsBy = 0;
    // The places the scene clicks; the program's two items when empty.
    std::vector<std::pair<int32_t, int32_t>> places = {};
    // The work of the solution file that the scene loads; none when empty.
    std::vector<std::pair<int32_t, int32_t>> loads = {};
    bool record = false; // the work ends as the record too
    bool saves = false;  // the work ends in a solution file too
    // The settings store's text at the start; none when empty.
    std::string settings = {};
};

// Test names say the row.
inline void PrintTo(const ProgramEndRow& Row, std::ostream* Out) {
    *Out << Row.name;
}

// Signals and exit() from inside the loop, on the offscreen platform.
std::vector<ProgramEndRow> programEndRows();
// The X server going away under the program; skipped without Xvfb.
std::vector<ProgramEndRow> xServerGoneRows();

// Runs one row with the driver of Program (its items are the places clicked).
void checkProgramEnd(const std::string& Driver, const BadFileProgram& Program,
                     const ProgramEndRow& Row);

} // namespace qortest

// The test suite Suite of one program (a BadFileProgram) with the driver QOR_END_DRIVER names:
// every row of both tables, and OwnRows (rows of the program's own boxes).
#define QOR_PROGRAM_END_TESTS(Suite, Program, OwnRows)                                             \
    class Suite : public ::testing::TestWithParam<qortest::ProgramEndRow> {};                      \
    TEST_P(Suite, EndsAsFileExitDoes) {                                                            \
        qortest::checkProgramEnd(QOR_END_DRIVER, Program, GetParam());                             \
    }                                                                                              \
    INSTANTIATE_TEST_SUITE_P(Table, Suite, ::testing::ValuesIn(qortest::programEndRows()),         \
                             [](const auto& Info) { return Info.param.name; });                    \
    INSTANTIATE_TEST_SUITE_P(Display, Suite, ::testing::ValuesIn(qortest::xServerGoneRows()),      \
                             [](const auto& Info) { return Info.param.name; });                    \
    INSTANTIATE_TEST_SUITE_P(Boxes, Suite, ::testing::ValuesIn(OwnRows),                           \
                             [](const auto& Info) { return Info.param.name; })
