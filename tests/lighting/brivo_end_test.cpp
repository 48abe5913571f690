// Brivo1 ended as a desktop ends programs: each ending leaves the stores that File > Exit leaves.
#include "common/program_end.h"
#include "full_cover.h"

namespace {

// The boxes that tell of a failed write: an exit() from inside their loops still leaves what
// the handler writes once they are answered.
std::vector<qortest::ProgramEndRow> failureRows() {
    std::vector<std::pair<int32_t, int32_t>> cover;
    for (const TLightPos& p : FullCoverLights(1))
        cover.emplace_back(p.X, p.Y);
    return {
        // The solution file is written once more as its store goes.
        {.name = "ExitWithTheSavesFailureBoxUp", .scene = "saveFailed", .saves = true},
        // The loaded lights reach the autosave.
        {.name = "ExitWithTheBoxOfALoadedRecordThatWasNotStored",
         .scene = "loadRecord",
         .loads = cover,
         .record = true},
    };
}

} // namespace

QOR_PROGRAM_END_TESTS(BrivoEnd, qortest::brivo1Program(), failureRows());
