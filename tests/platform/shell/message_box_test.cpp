// The real message box as it comes up (it is never run in tests: answers go through the seam).
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shell/codepage.h"
#include "shell/shell_ui.h"

using namespace shell;

// For each set of flags, the box gets the same cp1251 text as its title and message. Each case
// checks that the label shows the characters literally, and checks the icon, the buttons and the
// default and escape buttons.
TEST(MessageBox, ShowsItsTextAsItStandsWithTheIconAndButtonsOfItsFlags) {
    // The tags and the entity would change the label's text if it were shown as rich text.
    const std::string text = cp1251::fromQString(QString::fromUtf8("<b>Жирный</b> &amp; y<br>z"));
    const struct {
        uint32_t flags;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton byDefault, escape;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
        {MB_OK | MB_ICONERROR, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Ok},
        {MB_OK, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto box = makeMessageBox(nullptr, text, text, c.flags);
        // The title is the same bytes decoded back to Unicode.
        EXPECT_EQ(box->windowTitle(), cp1251::toQString(text));
        // The label that draws the text: its characters, not their mark-up.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), cp1251::toQString(text));
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.byDefault);
        EXPECT_EQ(box->standardButton(box->escapeButton()), c.escape);
    }
}
