// The bad-file table against the real Kesta1 window.
#include "bad_files.h"
#include "kesta_fixture.h"

using qortest::BadFileCase;

class KestaBadFiles : public KestaTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(KestaBadFiles, TheWindowStartsAndTheFilesAreAsExpected) {
    const qortest::BadFileProgram& p = qortest::kesta1Program();
    const BadFileCase& c = GetParam();
    c.prepare(home, p);
    if (HasFatalFailure()) return;
    {
        qortest::Watchdog dog(c.name + ": Kesta1's start", std::chrono::seconds(60));
        start();
    }
    qortest::expectResponsive();
    EXPECT_EQ(helpShown, 1); // the statement came up
    c.started(home, p);

    const auto [x, y] = p.items[0];
    click(x + 1, y - 1); // a point on the first node
    EXPECT_EQ(fieldPoints().front(), p.items[0]);
    form.reset();
    ShutdownTask();
    c.ended(home, p);
}

INSTANTIATE_TEST_SUITE_P(Table, KestaBadFiles,
                         ::testing::ValuesIn(qortest::badFileCases(qortest::kesta1Program())),
                         [](const auto& info) { return info.param.name; });
