// Brivo1 ended as a desktop ends programs: each ending leaves the stores that File > Exit leaves.
#include <gtest/gtest.h>

#include "common/program_end.h"

using qortest::ProgramEndRow;

class BrivoEnd : public ::testing::TestWithParam<ProgramEndRow> {};

TEST_P(BrivoEnd, EndsAsFileExitDoes) {
    qortest::checkProgramEnd(QOR_END_DRIVER, qortest::brivo1Program(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, BrivoEnd, ::testing::ValuesIn(qortest::programEndRows()),
                         [](const auto& Info) { return Info.param.name; });
INSTANTIATE_TEST_SUITE_P(Display, BrivoEnd, ::testing::ValuesIn(qortest::xServerGoneRows()),
                         [](const auto& Info) { return Info.param.name; });
