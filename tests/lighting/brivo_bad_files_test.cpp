// The bad-file table against the real lighting windows of both variants.
#include "brivo_fixture.h"
#include "common/bad_files.h"
#include "full_cover.h"
#include "stores/store_file.h"

using qortest::BadFileCase;
using qortest::BadFileProgram;

class BrivoBadFiles : public BrivoTest {
protected:
    BrivoBadFiles(int Variant, const BadFileProgram& Program)
        : BrivoTest(Variant), program(Program) {
        program.window = true;
    }

    void run(const BadFileCase& c) {
        const BadFileProgram& p = program;
        const storefile::InjectedFaultsReset faultsEnd; // whatever a case injected
        c.prepare(home, p);
        if (HasFatalFailure()) return;
        {
            qortest::Watchdog dog(c.name + ": " + p.name + "'s start", std::chrono::seconds(60));
            startBrivo();
        }
        qortest::expectResponsive();
        EXPECT_EQ(helpShown, 1); // the statement came up
        c.started(home, p);

        // A light on the first item's point: placed there, or picked up and dropped in place.
        const auto [i, j] = p.items[0];
        click(TfrmBrivo::GridToPixel(i), TfrmBrivo::GridToPixel(j));
        ASSERT_FALSE(lights().empty());
        EXPECT_EQ(lights().front(), (TLightPos{i, j}));
        if (c.newRecord) {
            // The whole floor lit by the mouse (its first light is the one just clicked).
            for (const TLightPos l : FullCoverLights(variant))
                click(TfrmBrivo::GridToPixel(l.X), TfrmBrivo::GridToPixel(l.Y));
            ASSERT_EQ(lights(), FullCoverLights(variant));
        }
        form.reset();
        ShutdownTask();
        c.ended(home, p);
    }

    BadFileProgram program;
};

class Brivo1BadFiles : public BrivoBadFiles, public ::testing::WithParamInterface<BadFileCase> {
protected:
    Brivo1BadFiles() : BrivoBadFiles(1, qortest::brivo1Program()) {}
};

class Brivo2BadFiles : public BrivoBadFiles, public ::testing::WithParamInterface<BadFileCase> {
protected:
    Brivo2BadFiles() : BrivoBadFiles(2, qortest::brivo2Program()) {}
};

TEST_P(Brivo1BadFiles, TheWindowStartsAndTheFilesAreAsExpected) {
    run(GetParam());
}

TEST_P(Brivo2BadFiles, TheWindowStartsAndTheFilesAreAsExpected) {
    run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, Brivo1BadFiles,
                         ::testing::ValuesIn(qortest::badFileCases(qortest::brivo1Program())),
                         [](const auto& Info) { return Info.param.name; });
INSTANTIATE_TEST_SUITE_P(Table, Brivo2BadFiles,
                         ::testing::ValuesIn(qortest::badFileCases(qortest::brivo2Program())),
                         [](const auto& Info) { return Info.param.name; });
