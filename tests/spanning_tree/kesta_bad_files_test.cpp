// The bad-file table against the real Kesta1 window.
#include "bad_files.h"
#include "kesta_fixture.h"

using qortest::BadFileCase;

class KestaBadFiles : public KestaTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(KestaBadFiles, TheWindowStartsAndTheFilesAreAsExpected) {
    const BadFileCase& c = GetParam();
    c.prepare(home);
    if (HasFatalFailure()) return;
    {
        qortest::Watchdog dog(c.name + ": Kesta1's start", std::chrono::seconds(60));
        start();
    }
    qortest::expectResponsive();
    EXPECT_EQ(helpShown, 1); // the statement came up
    c.started(home);

    click(27, 25); // a point on the first node
    EXPECT_EQ(fieldPoints().front(), (std::pair<int, int>{26, 26}));
    form.reset();
    ShutdownTask();
    c.ended(home);
}

INSTANTIATE_TEST_SUITE_P(Table, KestaBadFiles, ::testing::ValuesIn(qortest::badFileCases()),
                         [](const auto& info) { return info.param.name; });
