// A task program as a player runs it, for the tests of how it ends: its own main block with
// the real windows, boxes and dialogs (no seam), driven from inside.
//
//   driver SCENE ENDING X1 Y1 X2 Y2
//
// SCENE "idle": the statement of the first start is closed, two items are placed by the mouse
// at (X1, Y1) and (X2, Y2) (Kesta1: grid nodes in pixels; the lighting programs: lattice
// points), the user manual is opened and closed (a usage counter), and the window waits.
// "question": the same, then Clear's question comes up and stays. "statement": the statement
// of the first start stays up. Once the scene stands: ENDING "wait" writes one byte to
// descriptor 3 and waits for its end from outside (a signal, the X server gone); "exit1" calls
// exit(1) from inside the running loop, as Qt does when the display connection breaks;
// "close" closes what is up (the question as with its close box, so No) and takes File > Exit.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/application.h"
#include "help/help_window.h"

#if defined(QOR_END_KESTA1)
#include "spanning_tree/kesta_program.h"
#include "spanning_tree/main.h"
using TForm = TfrmKesta;
static QWidget* fieldOf(TForm& W) {
    return W.ImgView;
}
// A click just beside a node lands on it.
static QPoint pixelOf(int X, int Y) {
    return {X + 1, Y - 1};
}
static QAbstractButton* clearButton(TForm& W) {
    return W.btnClear;
}
static int runProgram(const std::function<int(TForm&)>& Loop) {
    return RunKesta1(Loop);
}
#elif defined(QOR_END_BRIVO1)
#include "lighting/BrivoForm.h"
#include "lighting/brivo_program.h"
using TForm = TfrmBrivo;
static QWidget* fieldOf(TForm& W) {
    return W.imgField;
}
static QPoint pixelOf(int X, int Y) {
    return {GridToPixel(X), GridToPixel(Y)};
}
static QAbstractButton* clearButton(TForm& W) {
    return W.btClear;
}
static int runProgram(const std::function<int(TForm&)>& Loop) {
    return RunBrivo(Variant1, Loop);
}
#else
#error "QOR_END_KESTA1 or QOR_END_BRIVO1"
#endif

namespace {

std::string scene, ending;
int items[4] = {};
TForm* window = nullptr;
bool stood = false;

void fileExit() {
    QTimer::singleShot(0, [] {
        if (window) window->N7->trigger();
    });
}

// The scene stands, with Up the modal window that is up (none when the window waits idle).
void standing(QWidget* Up) {
    if (stood) return;
    stood = true;
    if (ending == "wait") {
        const char byte = 'R';
        if (::write(3, &byte, 1) != 1) std::_Exit(3);
    } else if (ending == "exit1") {
        std::exit(1);
    } else {
        if (Up) Up->close();
        // Before the main loop (the statement of the first start) File > Exit waits for it.
        if (window) fileExit();
    }
}

// Every few milliseconds, also inside the modal windows' own loops: what is up?
void watchModals() {
    QWidget* up = QApplication::activeModalWidget();
    if (!up || stood) return;
    if (dynamic_cast<TfmHelp*>(up)) {
        if (scene == "statement")
            standing(up);
        else
            up->close();
    } else if (qobject_cast<QMessageBox*>(up) && scene == "question") {
        standing(up);
    }
}

void click(TForm& W, int X, int Y) {
    QWidget* field = fieldOf(W);
    const QPoint p = pixelOf(X, Y);
    QTest::mouseMove(field, p);
    QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, p);
}

int loop(TForm& W) {
    window = &W;
    QCoreApplication::processEvents();
    if (scene == "statement") {
        // The statement was closed for File > Exit; a signal or an exit() came before this.
        if (ending == "close") fileExit();
    } else {
        click(W, items[0], items[1]);
        click(W, items[2], items[3]);
        W.N9->trigger(); // closed by the watch
        if (scene == "question") {
            QTimer::singleShot(0, [&W] { clearButton(W)->click(); });
        } else {
            QTimer::singleShot(0, [] { standing(nullptr); });
        }
    }
    const int rc = QApplication::exec();
    window = nullptr;
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) return 2;
    scene = argv[1];
    ending = argv[2];
    for (int i = 0; i < 4; ++i)
        items[i] = std::atoi(argv[3 + i]);
    qor::Application app(argc, argv);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] { watchModals(); });
    watch.start(5);
    return runProgram(loop);
}
