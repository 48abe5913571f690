// Kesta1 ended as a desktop ends programs: each ending leaves the stores that File > Exit leaves.
#include "common/program_end.h"

namespace {

// The new record's box: an exit() from inside its loop, or from inside the solver's pump of the
// record's tree, still leaves the autosave of all 19 points. An exit() from inside the start's
// calculation leaves the settings as they were.
std::vector<qortest::ProgramEndRow> ownRows() {
    // Nineteen nodes spread over the field: on a fresh home, their tree is the first record.
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (int i = 0; i < 19; ++i)
        nodes.emplace_back(13 + 13 * ((i * 7) % 33), 13 + 13 * ((i * 12) % 33));
    return {
        {.name = "ExitWithTheNewRecordsBoxUp", .scene = "record", .places = nodes, .record = true},
        {.name = "XServerGone_record",
         .scene = "record",
         .xServer = true,
         .places = nodes,
         .record = true},
        {.name = "ExitInsideTheSolversPumpOfTheRecordsTree",
         .scene = "pump",
         .places = nodes,
         .record = true},
        // Before the settings are read the check boxes stand as the layout has them (ticked,
        // unticked): the stored ones, the other way round, stay.
        {.name = "ExitInsideTheSolversPumpAtTheStartKeepsTheSettings",
         .scene = "startPump",
         .settings = "[/settings/]\r\nAutoUpdate=0\r\nClimber=1\r\n\r\n"
                     "[/help/showonstart/]\r\nstatement=1\r\n\r\n"},
    };
}

} // namespace

QOR_PROGRAM_END_TESTS(KestaEnd, qortest::kesta1Program(), ownRows());
