// The bad-file table against the framework's task start, as each task program starts.
#include "common/bad_files.h"
#include "stores/store_file.h"
#include "task_fixture.h"

using qortest::BadFileCase;
using qortest::BadFileProgram;

class BadFiles
    : public TaskTest,
      public ::testing::WithParamInterface<std::pair<const BadFileProgram*, BadFileCase>> {};

TEST_P(BadFiles, TheTaskStartsAndTheFilesAreAsExpected) {
    const BadFileProgram& p = *GetParam().first;
    const BadFileCase& c = GetParam().second;
    const storefile::InjectedFaultsReset faultsEnd; // whatever a case injected
    home.copyLoc({p.commonTexts(), p.taskTexts()});
    c.prepare(home, p);
    if (HasFatalFailure()) return;
    uiseam::setModalHandler([](QDialog&) { return 0; });
    {
        qortest::Watchdog dog(c.name + ": the task start", std::chrono::seconds(60));
        StartTask(2009, p.task, p.level);
        ShowStatement(false); // as a task window does when it is first shown
    }
    qortest::expectResponsive();
    c.started(home, p);

    // The program's work: an item in the autosave (two for a record, which gets them too) and a
    // setting, each flushed; then the end.
    const std::size_t items = c.newRecord ? 2 : 1;
    if (TNameValueTree* s = GetAutosaveStore()) {
        p.writeWork(*s, items);
        s->Flush();
    }
    if (TNameValueTree* s = GetSettingsStore()) {
        s->WriteBool("/settings/AutoUpdate", true, 0);
        s->Flush();
    }
    if (c.newRecord)
        (void)WriteRecord([&](TNameValueTree& s) { p.writeWork(s, items); }, std::string("record"),
                          true);
    ShutdownTask();
    uiseam::setModalHandler({});
    c.ended(home, p);
}

namespace {

std::vector<std::pair<const BadFileProgram*, BadFileCase>> casesOf(const BadFileProgram& p) {
    std::vector<std::pair<const BadFileProgram*, BadFileCase>> out;
    for (BadFileCase& c : qortest::badFileCases(p))
        out.emplace_back(&p, std::move(c));
    return out;
}

std::string nameOf(const ::testing::TestParamInfo<BadFiles::ParamType>& info) {
    return info.param.second.name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Kesta1, BadFiles, ::testing::ValuesIn(casesOf(qortest::kesta1Program())),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Brivo1, BadFiles, ::testing::ValuesIn(casesOf(qortest::brivo1Program())),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Brivo2, BadFiles, ::testing::ValuesIn(casesOf(qortest::brivo2Program())),
                         nameOf);
