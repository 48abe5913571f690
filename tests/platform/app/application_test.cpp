#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

#include "app/application.h"
#include "shell/uiseam.h"

namespace {

const QEvent::Type kThrow = static_cast<QEvent::Type>(QEvent::User + 1);
const QEvent::Type kCount = static_cast<QEvent::Type>(QEvent::User + 2);

class Faulty : public QWidget {
public:
    int counted = 0;
    int clicks = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == kThrow) throw std::runtime_error("err #21");
        if (e->type() == kCount) {
            ++counted;
            return true;
        }
        return QWidget::event(e);
    }
    void mousePressEvent(QMouseEvent*) override {
        ++clicks;
        throw std::runtime_error("Error #22: pc = 3");
    }
};

} // namespace

TEST(Application, TestsRunUnderTheProgramsDispatch) {
    EXPECT_NE(qobject_cast<qor::Application*>(QCoreApplication::instance()), nullptr);
}

// Every program gets the stand-ins from its application object, before any window of its own
// (the build scripts install the Liberation and DejaVu families).
TEST(Application, NamedFontsResolveToInstalledOnesOfLikeMetrics) {
    const std::pair<const char*, const char*> cases[] = {
        {"Tahoma", "DejaVu Sans Condensed"}, {"Verdana", "DejaVu Sans"},
        {"Arial", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& [named, installed] : cases)
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(named))).family(), QString(installed))
            << named;
}

TEST(Application, AnExceptionFromAHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
    uiseam::Script script;
    Faulty w;
    w.resize(50, 50);
    w.show();

    QEvent sent(kThrow);
    EXPECT_TRUE(QCoreApplication::sendEvent(&w, &sent));
    // Through the event loop as well, with ordinary events queued behind the faulty one.
    QCoreApplication::postEvent(&w, new QEvent(kThrow));
    QCoreApplication::postEvent(&w, new QEvent(kCount));
    qor::Application::ProcessMessages();
    EXPECT_EQ(w.counted, 1);
    // And from a mouse handler, twice: the widget still takes input after the first failure.
    QTest::mouseClick(&w, Qt::LeftButton);
    QTest::mouseClick(&w, Qt::LeftButton);
    EXPECT_EQ(w.clicks, 2);

    auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 4u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, i < 2 ? "err #21" : "Error #22: pc = 3");
        EXPECT_EQ(boxes[i].caption, qor::Application::Title());
        EXPECT_EQ(boxes[i].flags, shell::MB_OK | shell::MB_ICONERROR);
        EXPECT_EQ(boxes[i].owner, nullptr);
    }
    EXPECT_EQ(qor::Application::Title(), "app_tests");
}

TEST(Application, ProcessMessagesHandlesWhatIsWaitingAndReturns) {
    Faulty w;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&w, new QEvent(kCount));
    qor::Application::ProcessMessages();
    EXPECT_EQ(w.counted, 3);
    qor::Application::ProcessMessages(); // nothing waiting: returns at once
    EXPECT_EQ(w.counted, 3);
}

TEST(Application, QtsOwnTextsFollowTheUsersLanguage) {
    auto* app = qobject_cast<qor::Application*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    auto yesText = [] {
        QMessageBox box;
        return box.addButton(QMessageBox::Yes)->text();
    };
    EXPECT_TRUE(app->installQtTranslator(QLocale(QLocale::Russian, QLocale::Russia)));
    EXPECT_EQ(yesText(), QString::fromUtf8("&Да"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"),
              QString::fromUtf8("Сохранить как"));
    // The C locale needs none: Qt's own English texts.
    EXPECT_FALSE(app->installQtTranslator(QLocale::c()));
    EXPECT_EQ(yesText(), QString("&Yes"));
    app->installQtTranslator(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(yesText(), QString("&Yes"));
    app->installQtTranslator(QLocale());
}

// Set at start: a write that meets the file-size limit, or whose reader is gone (the X
// server's connection), fails and the program goes on.
TEST(Application, TheFileSizeAndBrokenPipeSignalsAreIgnored) {
    for (int signal : {SIGXFSZ, SIGPIPE}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << strsignal(signal);
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    errno = 0;
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);
}
