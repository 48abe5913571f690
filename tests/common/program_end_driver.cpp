// A task program as a player runs it, for the tests of how it ends: its own main block with
// the real windows, boxes and dialogs (no seam), driven from inside.
//
//   driver SCENE ENDING X1 Y1 [X2 Y2 ...]
//
// Every SCENE but "statement" first closes the statement of the first start, opens and closes
// the user manual (a usage counter) and places items by the mouse at (X1, Y1) and so on
// (Kesta1: grid nodes in pixels; the lighting programs: lattice points). Then:
//   "idle": the window waits.
//   "question": Clear's question comes up and stays.
//   "record" (Kesta1): the last point made a new record; its box stays up.
//   "pump" (Kesta1): as "record", but ENDING "exit1" comes from inside the solver's message
//     pump of the last point's calculation, before the record is known.
//   "saveFailed": Save, into the file "end" of the dialog's folder, whose writes fail; the
//     failure's box stays up (the writes work again from then on).
//   "loadRecord": Load, answering Yes to the question, of the file "end", whose lights are a
//     new record; the record's writes fail, and the failure's box stays up.
// "statement": the statement of the first start stays up.
// "startPump" (Kesta1): nothing is placed; ENDING "exit1" comes from inside the solver's
//   message pump of the first showing's calculation of the autosaved work, before the settings
//   are read.
// Once the scene stands: ENDING "wait" writes one byte to descriptor 3 and waits for its end
// from outside (a signal, the X server gone); "exit1" calls exit(1) from inside the running
// loop, as Qt does when the display connection breaks; "close" closes what is up (the question
// as with its close box, so No) and takes File > Exit.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/application.h"
#include "help/help_window.h"
#include "stores/store_file.h"

#if defined(__SANITIZE_ADDRESS__)
// An end by exit() from inside the loop (as Qt ends a program whose X server went away) destroys
// no window and never tears down Qt's font database and session-bus connection, on purpose: what
// those hold of fontconfig and libdbus is still allocated when the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

namespace {
void standing(QWidget* Up);
} // namespace

// The program's own part: QOR_END_PROGRAM names its header (program_end_kesta1.h or
// program_end_brivo1.h), which the build lists with the driver.
#include QOR_END_PROGRAM

namespace {

std::string scene, ending;
std::vector<std::pair<int, int>> items;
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
    } else if (auto* dialog = qobject_cast<QFileDialog*>(up)) {
        // Every write fails from the choice of the file until the box that tells of it.
        storefile::injectedFaults().temporaryFile = ENOSPC;
        dialog->selectFile(solutionName);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own, through the base
    } else if (auto* box = qobject_cast<QMessageBox*>(up)) {
        if (scene == "loadRecord" && box->button(QMessageBox::Yes)) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        storefile::injectedFaults() = {};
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
    if (scene == "pump" && ending == "exit1") armPump(W, int32_t(items.size()));
    QCoreApplication::processEvents();
    if (scene == "statement" || scene == "startPump") {
        // The statement was closed for File > Exit; a signal or an exit() came before this.
        if (ending == "close") fileExit();
    } else {
        W.N9->trigger(); // closed by the watch
        for (const auto& [x, y] : items)
            click(W, x, y);
        if (scene == "question") {
            QTimer::singleShot(0, [&W] { clearButton(W)->click(); });
        } else if (scene == "saveFailed") {
            QTimer::singleShot(0, [&W] { W.N5->trigger(); });
        } else if (scene == "loadRecord") {
            QTimer::singleShot(0, [&W] { W.N4->trigger(); });
        } else {
            // A record's box stood already.
            QTimer::singleShot(0, [] { standing(nullptr); });
        }
    }
    const int rc = QApplication::exec();
    window = nullptr;
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc % 2 == 0) return 2;
    scene = argv[1];
    ending = argv[2];
    for (int i = 3; i + 1 < argc; i += 2)
        items.emplace_back(std::atoi(argv[i]), std::atoi(argv[i + 1]));
    qor::Application app(argc, argv);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] { watchModals(); });
    watch.start(5);
    if (scene == "startPump" && ending == "exit1") armPumpAtFirstShowing();
    return runProgram(loop);
}
