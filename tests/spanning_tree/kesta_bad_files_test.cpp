// The bad-file table against the real Kesta1 window.
#include <QPushButton>

#include "common/bad_files.h"
#include "kesta_fixture.h"
#include "stores/store_file.h"

using qortest::BadFileCase;

class KestaBadFiles : public KestaTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(KestaBadFiles, TheWindowStartsAndTheFilesAreAsExpected) {
    qortest::BadFileProgram p = qortest::kesta1Program();
    p.window = true;
    const BadFileCase& c = GetParam();
    const storefile::InjectedFaultsReset faultsEnd; // whatever a case injected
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
    if (c.newRecord) {
        // Nineteen points by the mouse, the record's count, and their tree.
        for (const auto& [nx, ny] : spread19())
            if (fieldPoints().size() < 19) click(nx + 1, ny - 1);
        ASSERT_EQ(fieldPoints().size(), 19u);
        if (form->btnReCalc->isEnabled()) form->btnReCalc->click();
    }
    form.reset();
    ShutdownTask();
    c.ended(home, p);
}

INSTANTIATE_TEST_SUITE_P(Table, KestaBadFiles,
                         ::testing::ValuesIn(qortest::badFileCases(qortest::kesta1Program())),
                         [](const auto& Info) { return Info.param.name; });
