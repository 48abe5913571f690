#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "shell/control_text.h"
#include "shell/uiseam.h"

using namespace shell;
using uiseam::Kind;

TEST(ShellSeam, MessageBoxesAreRecordedAndAnsweredInOrder) {
    uiseam::Script script;
    QWidget owner;
    script.button(IDNO).button(IDYES);
    EXPECT_EQ(MessageBoxA(&owner, "\xCF\xF0\xE8", "cap", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "", MB_YESNO | MB_SYSTEMMODAL), IDYES);
    // A box with OK alone needs no answer.
    EXPECT_EQ(MessageBoxA(nullptr, "info", "c", MB_OK | MB_ICONINFORMATION), IDOK);
    MessageBeep(0x40);

    const auto& s = script.shown();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].kind, Kind::MessageBox);
    EXPECT_EQ(s[0].text, "\xCF\xF0\xE8");
    EXPECT_EQ(s[0].caption, "cap");
    EXPECT_EQ(s[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(s[0].owner, &owner);
    EXPECT_EQ(s[1].owner, nullptr);
    EXPECT_EQ(s[1].flags, MB_YESNO | MB_SYSTEMMODAL);
    EXPECT_TRUE(s[1].answered);
    EXPECT_FALSE(s[2].answered);
    EXPECT_EQ(s[3].kind, Kind::Beep);
    EXPECT_EQ(s[3].flags, 0x40u);
}

TEST(ShellSeam, UnansweredChoicesTakeTheDefaultAndFail) {
    uiseam::Script script;
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = MessageBoxA(nullptr, "q", "", MB_YESNO),
                            "message box without a queued answer");
    EXPECT_EQ(result, IDYES);
    EXPECT_NONFATAL_FAILURE(result = MessageBoxA(nullptr, "q", "", MB_YESNO | MB_DEFBUTTON2), "q");
    EXPECT_EQ(result, IDNO);

    TSaveDialog dlg;
    bool ok = true;
    EXPECT_NONFATAL_FAILURE(ok = dlg.Execute(), "save dialog without a queued answer");
    EXPECT_FALSE(ok);
    // The wrong sort of answer is used up and reported.
    script.button(IDOK);
    EXPECT_NONFATAL_FAILURE(ok = dlg.Execute(), "does not fit a save dialog");
    EXPECT_FALSE(ok);
    EXPECT_EQ(uiseam::pendingAnswers(), 0u);
}

TEST(ShellSeam, UnusedAnswersAreReported) {
    EXPECT_NONFATAL_FAILURE(
        {
            uiseam::Script script;
            script.file("x");
        },
        "never used");
}

TEST(ShellSeam, FileDialogsGiveTheQueuedNameAndRecordTheirSetup) {
    uiseam::Script script;
    TOpenDialog open;
    open.InitialDir = "/tmp/docs/";
    open.DefaultExt = "qor-kesta";
    open.Filter = "a|*.qor-kesta|b|*.*";
    TSaveDialog save;
    save.OverwritePrompt = true;
    save.FileName = "old";

    script.file("/tmp/docs/one.qor-kesta").cancel();
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/docs/one.qor-kesta");
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, "old"); // a cancelled dialog keeps its name

    auto o = uiseam::shown(Kind::OpenDialog);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_FALSE(o[0].dialog.Save);
    EXPECT_EQ(o[0].dialog.InitialDir, "/tmp/docs/");
    EXPECT_EQ(o[0].dialog.DefaultExt, "qor-kesta");
    EXPECT_EQ(o[0].dialog.Filter, "a|*.qor-kesta|b|*.*");
    EXPECT_EQ(o[0].fileName, "/tmp/docs/one.qor-kesta");
    auto s = uiseam::shown(Kind::SaveDialog);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].dialog.Save);
    EXPECT_TRUE(s[0].dialog.OverwritePrompt);
    EXPECT_EQ(s[0].result, 0);

    // A bare name is typed into the dialog: its folder, and the default extension if it has none.
    script.file("two").file("three.txt");
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/docs/two.qor-kesta");
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/docs/three.txt");
}

TEST(ShellSeam, ModalWindowsRunTheQueuedHandlerOrCloseAtOnce) {
    uiseam::Script script;
    QDialog dlg;
    dlg.setWindowTitle("Help");
    bool seen = false;
    script.modal([&](QDialog& d) {
        seen = &d == &dlg;
        return 1;
    });
    EXPECT_EQ(ExecModal(dlg), 1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ExecModal(dlg), 0); // nothing queued: closed, no failure
    EXPECT_FALSE(dlg.isVisible());
    auto m = uiseam::shown(Kind::Modal);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].text, "Help");
    EXPECT_TRUE(m[0].answered);
    EXPECT_FALSE(m[1].answered);

    // A standing handler answers whatever finds no queued answer; a queued one goes first.
    int standing = 0;
    uiseam::setModalHandler([&](QDialog&) { return ++standing + 10; });
    script.modal([](QDialog&) { return 2; });
    EXPECT_EQ(ExecModal(dlg), 2);
    EXPECT_EQ(ExecModal(dlg), 11);
    EXPECT_EQ(ExecModal(dlg), 12);
    uiseam::setModalHandler({});
    EXPECT_EQ(ExecModal(dlg), 0);
    EXPECT_TRUE(uiseam::shown(Kind::Modal)[3].answered);
}

TEST(ShellSeam, FiltersBecomeQtNameFilters) {
    EXPECT_EQ(qtNameFilters("Tasks|*.qor-kesta|All files|*.*"),
              QStringList({"Tasks (*.qor-kesta)", "All files (*)"}));
    EXPECT_EQ(qtNameFilters(" - |*.a;*.b| - "), QStringList({" -  (*.a *.b)"}));
    EXPECT_EQ(qtNameFilters("\xD4\xE0\xE9\xEB\xFB|*.*"),
              QStringList({QString::fromUtf8("Файлы (*)")}));
}

// A box and a dialog's filter show the first characters of a text of megabytes, which is all a
// screen could show; a filter's pattern list is bounded the same, as the dialog tries each pattern
// on every file.
TEST(ShellSeam, LongTextsShowTheirStart) {
    const std::string start(MaxControlText, '\xC6'); // "Ж" in the code page
    const std::string text = start + "tail" + std::string(1 << 20, 'x');
    uiseam::Script script;
    MessageBoxA(nullptr, text, text, MB_OK);
    MessageBoxA(nullptr, start, "short", MB_OK);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text, start);
    EXPECT_EQ(script.shown()[0].caption, start);
    EXPECT_EQ(script.shown()[1].text, start);
    EXPECT_EQ(script.shown()[1].caption, "short");

    const QString shown(qsizetype(MaxControlText), QChar(0x0416));
    EXPECT_EQ(qtNameFilters(text + "|*.qor-Brivo|" + text + "|*.*"),
              QStringList({shown + " (*.qor-Brivo)", shown + " (*)"}));

    std::string patterns;
    while (patterns.size() < (1u << 20))
        patterns += "*.a;";
    // 4,096 characters hold 1,024 patterns "*.a;"; a pattern cut in two keeps its start.
    QStringList kept(1024, QStringLiteral("*.a"));
    EXPECT_EQ(qtNameFilters("Files|" + patterns + "|All|*.bcd;" + patterns),
              QStringList({"Files (" + kept.join(' ') + ")",
                           "All (*.bcd " + kept.mid(2).join(' ') + " *.)"}));
}
