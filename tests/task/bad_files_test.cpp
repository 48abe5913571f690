// The bad-file table against the framework's task start, as every task program starts.
#include "bad_files.h"
#include "task_fixture.h"

using qortest::BadFileCase;

class BadFiles : public TaskTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFiles, TheTaskStartsAndTheFilesAreAsExpected) {
    const BadFileCase& c = GetParam();
    home.copyLoc({"QOR-2009-1.loc", "kesta-1.loc"});
    c.prepare(home);
    if (HasFatalFailure()) return;
    uiseam::setModalHandler([](QDialog&) { return 0; });
    {
        qortest::Watchdog dog(c.name + ": the task start", std::chrono::seconds(60));
        StartTask(2009, "kesta", 1);
        ShowStatement(false); // as a task window does when it is first shown
    }
    qortest::expectResponsive();
    c.started(home);

    // The program's work: a point in the autosave and a setting, each flushed; then the end.
    if (TNameValueTree* s = GetAutosaveStore()) {
        s->WriteInteger("points/count", 1, 0);
        s->WriteInteger("points/x_pos", 26, 1);
        s->WriteInteger("points/y_pos", 26, 1);
        s->Flush();
    }
    if (TNameValueTree* s = GetSettingsStore()) {
        s->WriteBool("/settings/AutoUpdate", true, 0);
        s->Flush();
    }
    ShutdownTask();
    uiseam::setModalHandler({});
    c.ended(home);
}

INSTANTIATE_TEST_SUITE_P(Kesta1, BadFiles, ::testing::ValuesIn(qortest::badFileCases()),
                         [](const auto& info) { return info.param.name; });
