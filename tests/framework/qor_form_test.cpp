/*
 * Exercises the task window base class TQORForm and the helpers around it. The tests cover how it
 * answers one application event, its fixed client size, window flags, font and centring, and the
 * counting of its show and destroy handlers. They also check the centring arithmetic, abandon
 * running owed store work, the message box kinds, and how RunTaskProgram ends when the form's
 * constructor throws. TestForm records each handler call either in its own fields or in counters
 * and vectors owned by the test. The pointer members let a count be checked after the form is
 * destroyed.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QtTest/qtestspontaneevent.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "shell/codepage.h"
#include "task_fixture.h"
#include "task_program.h"

namespace {

// Counts handler calls; the pointer members, when set, send the records to storage that outlives
// the form.
class TestForm : public TQORForm {
public:
    // The base destroy step runs from the destructor too; tests expect the destroy handler to run
    // at most once across destroyAgain and this.
    ~TestForm() override { destroyOnce(); }
    void FormShow() override { ++shows; }
    // Counts into the caller's counter when one was given, else into ownDestroys.
    void FormDestroy() override { ++(destroys ? *destroys : ownDestroys); }
    // Appends to the shared log so the test can see where the store-destroy handler falls relative
    // to owed store work.
    void FormDestroyStores() override {
        if (storeWork) storeWork->push_back("destroy handler's");
    }
    void destroyAgain() { destroyOnce(); }

    int custom = 0;
    int shows = 0;
    int* destroys = nullptr;
    int ownDestroys = 0;
    std::vector<std::string>* storeWork = nullptr;
    // Minimal answers for the solution hooks: an empty error and results compared as equal.
    void EvaluateSolution(const TNameValueTree*, TNameValueTree*, std::string& Error) override {
        Error.clear();
    }
    int32_t CompareResults(const TNameValueTree*, const TNameValueTree*) override { return 0; }

protected:
    // Counts any custom event that reaches the default handling, so a test can tell whether an
    // event was swallowed earlier.
    void customEvent(QEvent*) override { ++custom; }
};

} // namespace

TEST(TQORForm, Message0x802AIsConsumedAndAnsweredAsHandled) {
    TestForm form;
    QEvent app42(TQORForm::WM_APP42);
    // Ignored first, so an accepted flag afterwards shows that the form accepted it.
    app42.ignore();
    EXPECT_TRUE(QCoreApplication::sendEvent(&form, &app42));
    EXPECT_TRUE(app42.isAccepted());
    EXPECT_EQ(form.custom, 0); // the default handling did not run
    // The next event type up must still fall through to customEvent.
    QEvent next(static_cast<QEvent::Type>(0x802B));
    QCoreApplication::sendEvent(&form, &next);
    EXPECT_EQ(form.custom, 1); // any other application message still does
}

TEST(TQORForm, ShownWindowSitsCentredAtItsFixedSizeAndRunsItsHandlers) {
    int destroys = 0;
    {
        TestForm form;
        form.destroys = &destroys;
        // The client area is fixed at 300x200; the window adds the menu bar's height, e.g.
        // 300x(200 + bar height).
        form.setFixedClientSize(300, 200);
        form.setTaskWindowFlags();
        QMenu* menu = form.menuBar()->addMenu(QStringLiteral("File"));
        form.setTahomaFont(13);
        form.show();
        // Lets the events queued by show() be handled before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(form.shows, 1);
        EXPECT_EQ(form.centralWidget()->size(), QSize(300, 200));
        EXPECT_EQ(form.size(), QSize(300, 200 + form.menuBar()->height())); // the menu above
        EXPECT_EQ(form.minimumSize(), form.maximumSize());                  // not resizable
        EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(form.font().pixelSize(), 13);
        // A drop-down menu is a window of its own: it reads in the bar's font all the same.
        EXPECT_EQ(menu->font(), form.menuBar()->font());
        EXPECT_EQ(menu->font().pixelSize(), 13);
        // On the bare offscreen platform nothing places a window but the window itself. It is
        // placed before its frame (2 pixels here) is known.
        const QPoint centre = form.screen()->availableGeometry().center();
        const QPoint placed = form.frameGeometry().center();
        // Three pixels of slack cover the 2-pixel frame that is not yet known when the position is
        // chosen.
        EXPECT_NEAR(placed.x(), centre.x(), 3);
        EXPECT_NEAR(placed.y(), centre.y(), 3);
        // Every showing runs the show handler; the window's system restoring it does not.
        form.hide();
        form.show();
        EXPECT_EQ(form.shows, 2);
        QShowEvent restored;
        // A spontaneous show event stands for the window system restoring the window; notify
        // delivers it with the flag intact.
        QSpontaneKeyEvent::setSpontaneous(&restored);
        QCoreApplication::instance()->notify(&form, &restored); // sendEvent would clear the flag
        EXPECT_EQ(form.shows, 2);
        // A second destroy step leaves the count at 1.
        form.destroyAgain();
        EXPECT_EQ(destroys, 1);
    }
    EXPECT_EQ(destroys, 1); // the destroy handler ran once
}

// Each axis is centred when the size fits the area and starts at the area's edge when it does not.
// For example, 800x500 in 1280x800 gives ((1280-800)/2, (800-500)/2) = (240, 150). A width of 1200
// in an area of width 1000 at x 1300 gives x 1300, with y = 30 + (570-400)/2 = 115.
TEST(TQORForm, AWindowIsCentredWhereItFitsAndStartsAtTheAreasEdgeWhereItDoesNot) {
    const struct {
        const char* name;
        QRect area;
        QSize size;
        QPoint at;
    } cases[] = {
        {"fits", {0, 0, 1280, 800}, {800, 500}, {240, 150}},
        {"fits exactly", {0, 0, 800, 500}, {800, 500}, {0, 0}},
        {"wider", {0, 0, 683, 400}, {854, 300}, {0, 50}},
        {"taller", {0, 0, 1024, 400}, {660, 488}, {182, 0}},
        {"both", {0, 0, 683, 400}, {854, 488}, {0, 0}},
        {"an area off the origin (a panel on the left and top, a second screen)",
         {1300, 30, 1000, 570},
         {1200, 400},
         {1300, 115}},
        {"an area off the origin, fits", {-1024, 24, 1024, 576}, {600, 400}, {-812, 112}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQORForm::centredPosition(c.area, c.size), c.at) << c.name;
}

// Owed work is run in reverse order of registration, and work that throws is passed over. The
// store-destroy handler runs after it, and a second abandon adds nothing. Work whose scope ended
// before abandon is not run by it.
TEST(TQORForm, AbandonDoesTheOwedStoreWorkInnermostFirstThenTheDestroyHandlersOnce) {
    std::vector<std::string> done;
    int destroys = 0;
    {
        TestForm form;
        form.destroys = &destroys;
        form.storeWork = &done;
        {
            // Its loop returned: the handler went on and did the work itself.
            const TQORForm::TOwedStoreWork returned(form, [&] { done.push_back("returned"); });
        }
        const TQORForm::TOwedStoreWork outer(form, [&] { done.push_back("outer"); });
        const TQORForm::TOwedStoreWork failing(form, [] { throw std::runtime_error("full"); });
        const TQORForm::TOwedStoreWork inner(form, [&] { done.push_back("inner"); });
        form.abandon();
        form.abandon();
        EXPECT_EQ(done, (std::vector<std::string>{"inner", "outer", "destroy handler's"}));
    } // the owed work goes after abandon did it, and the destroy handler never runs after it
    EXPECT_EQ(done.size(), 3u);
    EXPECT_EQ(destroys, 0);
}

// Each kind gives its caption and flags, always with MB_SYSTEMMODAL added. Kind 3 answers true
// only for IDYES. Kind 4 takes the application's title, and kinds 5, 7 and 255 give an empty
// caption and no flags.
TEST(MessageDialog, KindsGiveTheirCaptionIconAndButtons) {
    struct Case {
        uint8_t kind;
        const char* caption; // UTF-8; nullptr: the application's title
        uint32_t flags;
        int answer; // 0: none queued
        bool result;
    };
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
        // Queues the button the box answers with; with none queued the box takes its default
        // answer.
        uiseam::Script script;
        if (c.answer) script.button(c.answer);
        EXPECT_EQ(MessageDialog("\xD2\xE5\xEA\xF1\xF2", c.kind), c.result);
        ASSERT_EQ(script.shown().size(), 1u);
        const uiseam::Shown& s = script.shown()[0];
        EXPECT_EQ(s.kind, uiseam::Kind::MessageBox);
        EXPECT_EQ(s.text, "\xD2\xE5\xEA\xF1\xF2");
        // The recorded caption holds code page 1251 bytes, so the expected UTF-8 text is converted
        // the same way.
        const std::string caption = c.caption ? cp1251::fromQString(QString::fromUtf8(c.caption))
                                              : qor::Application::Title();
        EXPECT_EQ(s.caption, caption);
        EXPECT_EQ(s.flags, c.flags | shell::MB_SYSTEMMODAL);
        EXPECT_EQ(s.owner, nullptr); // the application's own window
    }
}

namespace {
struct FailingForm : TestForm {
    FailingForm() { throw std::runtime_error("err #21"); }
};
} // namespace

// A constructor that throws shows its message in an error box with OK, RunTaskProgram returns 1,
// and the loop callback is never reached.
TEST(TaskProgram, AFailedCreationShowsItsTextAndEndsTheProgram) {
    uiseam::Script script;
    bool looped = false;
    const int rc = RunTaskProgram<FailingForm>([&](FailingForm&) {
        looped = true;
        return 0;
    });
    EXPECT_EQ(rc, 1);
    EXPECT_FALSE(looped);
    const auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "err #21");
    EXPECT_EQ(boxes[0].flags, shell::MB_OK | shell::MB_ICONERROR);
}
