// Showing the statement and the user manual: show-at-start settings, counters, captions.
#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "QORAPI.h"
#include "common/test_env.h"
#include "framework_state.h"
#include "help/help_window.h"
#include "shell/codepage.h"
#include "shell/uiseam.h"

namespace {

namespace fs = std::filesystem;

// What the user saw in one showing of the help window.
struct Shown {
    // Texts read from the window's widgets as they stood when the window opened; topic keeps -1
    // only if no showing filled it.
    QString title, button, checkBox, text;
    int topic = -1;
    // Visibility is read through isHidden, which reports only an explicit hide, so it does not
    // depend on whether the dialog itself is on screen.
    bool checked = false, boxVisible = false, boxEnabled = false;
};

// Every modal showing of a dialog during a test goes through the handler installed in SetUp, which
// appends one Shown to `shown` and then hands the window to `whileShown`, if set.
class ShowHelp : public testing::Test {
protected:
    void SetUp() override {
        // The handler takes the dialog in place of a modal run; the cast to a reference throws
        // std::bad_cast for any dialog other than TfmHelp, which fails the test.
        uiseam::setModalHandler([this](QDialog& d) {
            auto& w = dynamic_cast<TfmHelp&>(d);
            shown.push_back({w.windowTitle(), w.btClose->text(), w.cbShowOnStart->text(),
                             w.reText->toPlainText(), w.topic(), w.cbShowOnStart->isChecked(),
                             !w.cbShowOnStart->isHidden(), w.cbShowOnStart->isEnabled()});
            // Runs after the snapshot, so a Shown records the window as it opened, not after the
            // clicks made here.
            if (whileShown) whileShown(w);
            return 0;
        });
    }
    void TearDown() override {
        // Called for every test, including those that already ended the task themselves, so a
        // second ShutdownTask must do no harm.
        ShutdownTask();
        uiseam::setModalHandler({});
    }

    fs::path dataDir() const { return home.dataHome() / "QOR-2009-1"; }
    void withLocalization() const {
        // The task's own localization is written in code page 1251. The first showing reads it
        // back as "Условие\nНайти дерево": the bold marks drop out of the plain text and {{{n}}}
        // becomes a line break.
        home.copyLoc({"QOR-2009-1.loc"});
        home.writeFile("kesta-1.loc", cp1251::fromQString(
                                          "[/help/]\r\n"
                                          "statement={{{+b}}}Условие{{{-b}}}{{{n}}}Найти дерево\r\n"
                                          "usermanual=Руководство{{{n}}}Мышью\r\n"));
    }
    // Written into the data folder before start() so that StartTask reads these settings.
    void withSettings(const std::string& text) const {
        home.writeFile(dataDir() / "kesta.set", text);
    }
    void start() const { StartTask(2009, "kesta", 1); }

    // A sentinel default tells a missing key from an empty value: "<absent>" maps to nullopt. A
    // value that is itself "<absent>" would read as missing.
    static std::optional<std::string> setting(const std::string& key) {
        const std::string absent = "<absent>";
        const std::string v = GetSettingsStore()->ReadString(key, absent, 0);
        return v == absent ? std::nullopt : std::optional<std::string>(v);
    }
    // Dereferences the statistics store unchecked, so it is only usable in tests where StartTask
    // made one.
    static int counter(const std::string& key) {
        return frameworkState().StatisticsStore->ReadInteger(key, 0, 0);
    }

    qortest::TempHome home;
    std::vector<Shown> shown;
    std::function<void(TfmHelp&)> whileShown;
};

// A showing with false counts as one at start, not as a request, so only the requested user manual
// moves its counter.
TEST_F(ShowHelp, FirstShowingTicksTheBoxAndStoresTheDefault) {
    withLocalization();
    start();
    ShowStatement(false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QString("Условие задачи"));
    EXPECT_EQ(shown[0].button, QString("Закрыть"));
    EXPECT_EQ(shown[0].checkBox, QString("Показывать при запуске"));
    EXPECT_EQ(shown[0].text, QString("Условие\nНайти дерево"));
    EXPECT_EQ(shown[0].topic, TfmHelp::TopicStatement);
    EXPECT_TRUE(shown[0].checked);
    EXPECT_TRUE(shown[0].boxVisible);
    EXPECT_TRUE(shown[0].boxEnabled);
    EXPECT_EQ(setting("/help/showonstart/statement"), "1");
    EXPECT_EQ(counter("/help/statement"), 0); // shown at start, not asked for

    // The box is already ticked: the user manual's default changes nothing and stores nothing.
    ShowUserManual(true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, QString("Руководство пользователя"));
    EXPECT_EQ(shown[1].text, QString("Руководство\nМышью"));
    EXPECT_EQ(shown[1].topic, TfmHelp::TopicUserManual);
    EXPECT_TRUE(shown[1].checked);
    EXPECT_FALSE(shown[1].boxVisible);
    EXPECT_FALSE(shown[1].boxEnabled);
    EXPECT_EQ(setting("/help/showonstart/usermanual"), std::nullopt);
    EXPECT_EQ(counter("/help/usermanual"), 1);
}

// The stored "0" keeps the statement from showing at start, yet the help window is still made.
TEST_F(ShowHelp, StatementSwitchedOffShowsOnlyOnRequest) {
    withLocalization();
    withSettings("[/help/showonstart/]\r\nstatement=0\r\n");
    start();
    TNameValueTree* settings = GetSettingsStore();
    ShowStatement(false);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(counter("/help/statement"), 0);
    // The window exists now, so a second start changes nothing.
    EXPECT_NE(frameworkState().fmHelp, nullptr);
    // A start for another task while the window exists keeps the same settings store pointer.
    StartTask(2009, "Brivo", 2);
    EXPECT_EQ(GetSettingsStore(), settings);

    ShowStatement(true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].checked);
    EXPECT_TRUE(shown[0].boxVisible);
    EXPECT_EQ(setting("/help/showonstart/statement"), "0");
    EXPECT_EQ(counter("/help/statement"), 1);
}

// Ticked at first: the clicks store "0", then "1", then leave it unticked with "0" stored. The
// later start showing is therefore skipped, and the requested user manual showings count 3 while
// the statement counts 1.
TEST_F(ShowHelp, TheUsersChoiceIsStoredAndReachesTheFileAtExit) {
    withLocalization();
    start();
    std::vector<std::optional<std::string>> seen;
    whileShown = [&](TfmHelp& w) {
        w.cbShowOnStart->click();
        seen.push_back(setting("/help/showonstart/statement"));
        w.cbShowOnStart->click();
        seen.push_back(setting("/help/showonstart/statement"));
        w.cbShowOnStart->click();
    };
    ShowStatement(true);
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"0", "1"}));
    whileShown = nullptr;
    ShowStatement(false);
    EXPECT_EQ(shown.size(), 1u); // switched off now
    ShowUserManual(true);
    ShowUserManual(true);
    ShowUserManual(true);
    ShutdownTask();
    const std::string set = qortest::readFile(dataDir() / "kesta.set");
    EXPECT_NE(set.find("statement=0"), std::string::npos) << set;
    const std::string stat = qortest::readFile(dataDir() / "kesta.stat");
    EXPECT_NE(stat.find("usermanual=3"), std::string::npos) << stat;
    EXPECT_NE(stat.find("statement=1"), std::string::npos) << stat;
}

// Unreadable set and stat files leave both stores null, and without localization every caption is
// " - ". Clicks change only the window, so each showing reads the default, ticked.
TEST_F(ShowHelp, WorksWithoutStoresOrLocalization) {
    // The folder is made first so that the unreadable files can be placed in it.
    fs::create_directories(dataDir());
    qortest::makeUnreadable(dataDir() / "kesta.set");
    qortest::makeUnreadable(dataDir() / "kesta.stat");
    start();
    ASSERT_EQ(GetSettingsStore(), nullptr);
    ASSERT_EQ(frameworkState().StatisticsStore, nullptr);
    whileShown = [](TfmHelp& w) { w.cbShowOnStart->click(); };
    ShowStatement(false);
    ShowStatement(false); // the click was not stored: still shown at start
    ShowUserManual(true);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, QString(" - "));
    EXPECT_EQ(shown[0].button, QString(" - "));
    EXPECT_EQ(shown[0].checkBox, QString(" - "));
    EXPECT_EQ(shown[0].text, QString(" - "));
    EXPECT_TRUE(shown[0].checked);
    EXPECT_TRUE(shown[1].checked);
    EXPECT_TRUE(shown[2].checked); // read as true again, though the last click unticked it
}

} // namespace
