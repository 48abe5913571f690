/*
 * Checks two parts of the task window layer through the UI seam: a TQORForm accepts the WM_APP42
 * event without handing it to customEvent, while other application events still reach it; and
 * MessageDialog gives each kind its caption and flags, always system-modal with no owner.
 */
#include <QCoreApplication>

#include "application.h"
#include "codepage.h"
#include "task_fixture.h"

namespace {

// custom counts the events that reach customEvent, so a test can tell whether the default handling
// ran.
class TestForm : public TQORForm {
public:
    int custom = 0;
    void EvaluateSolution(TNameValueTree*, TNameValueTree*, std::string& Error) override {
        Error.clear();
    }
    int32_t CompareResults(TNameValueTree*, TNameValueTree*) override { return 0; }

protected:
    void customEvent(QEvent*) override { ++custom; }
};

} // namespace

TEST(TQORForm, Message0x802AIsConsumedAndAnsweredAsHandled) {
    TestForm form;
    QEvent app42(TQORForm::WM_APP42);
    // The event starts out ignored, so the acceptance checked below can only come from the form.
    app42.ignore();
    EXPECT_TRUE(QCoreApplication::sendEvent(&form, &app42));
    EXPECT_TRUE(app42.isAccepted());
    EXPECT_EQ(form.custom, 0); // the default handling did not run
    QEvent next(static_cast<QEvent::Type>(0x802B));
    QCoreApplication::sendEvent(&form, &next);
    EXPECT_EQ(form.custom, 1); // any other application message still does
}

TEST(MessageDialog, KindsGiveTheirCaptionIconAndButtons) {
    struct Case {
        uint8_t kind;
        const char* caption; // UTF-8; nullptr: the application's title
        uint32_t flags;
        int answer; // 0: none queued
        bool result;
    };
    // Kinds 5, 7 and 255 expect an empty caption and no flags other than system-modal.
    const Case cases[] = {
        {0, "Предупреждение", 0x30, 0, false},
        {1, "Ошибка", 0x10, 0, false},
        {2, "Информация", 0x40, 0, false},
        {3, "Подтверждение", 0x24, shell::IDYES, true},
        {3, "Подтверждение", 0x24, shell::IDNO, false},
        {4, nullptr, 0x10, 0, false},
        {5, "", 0x00, 0, false},
        {7, "", 0x00, 0, false},
        {255, "", 0x00, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        uiseam::Script script;
        if (c.answer) script.button(c.answer);
        EXPECT_EQ(MessageDialog("\xD2\xE5\xEA\xF1\xF2", c.kind), c.result);
        ASSERT_EQ(script.shown().size(), 1u);
        const uiseam::Shown& s = script.shown()[0];
        EXPECT_EQ(s.kind, uiseam::Kind::MessageBox);
        EXPECT_EQ(s.text, "\xD2\xE5\xEA\xF1\xF2");
        // A null caption stands for the application title; any other caption is converted from
        // UTF-8 into the code page 1251 string that the seam records.
        const std::string caption = c.caption ? cp1251::fromQString(QString::fromUtf8(c.caption))
                                              : qor::Application::Title();
        EXPECT_EQ(s.caption, caption);
        EXPECT_EQ(s.flags, c.flags | shell::MB_SYSTEMMODAL);
        EXPECT_EQ(s.owner, nullptr); // the application's own window
    }
}
