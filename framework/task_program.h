// The main block of every task program, shared by the programs and their end-to-end tests.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "app/application.h"
#include "app/end_signals.h"
#include "task_start.h"

class TQORForm;

// While it is armed, an exit() (Qt calls exit(1) from inside the event loop when the display
// connection breaks) still ends the program as closing its window does: the window's store work
// (its FormDestroyStores) and ShutdownTask's write-back run, but no window is destroyed and no
// worker thread is left running while the program's statics go. It touches stores and files
// only, as some of Qt's own globals may be gone when it runs.
class TTaskProgramEnd {
public:
    TTaskProgramEnd();
    ~TTaskProgramEnd() { Disarm(); }
    TTaskProgramEnd(const TTaskProgramEnd&) = delete;
    TTaskProgramEnd& operator=(const TTaskProgramEnd&) = delete;

    // The task window whose store work the end runs; none before it is made and after it goes.
    void SetWindow(TQORForm* Window);
    // From here on the program ends its own way.
    void Disarm();
};

// Creates the task window (its creation handler runs), shows it, runs MessageLoop (empty: the
// application's event loop) until it returns, destroys the window (its destroy handler runs)
// and then runs the framework's finalisation, which writes the stores back. The application
// object must exist. FormArgs go to the window's constructor. Returns what the loop returned.
// A creation that fails (a map that cannot be traced, say) shows its text in the default error
// box and ends the program with 1 after the finalisation, instead of aborting without a word.
// SIGTERM, SIGHUP and SIGINT end the loops (an open message box or dialog as if cancelled) and
// so take the same way out; once the stores are written the signal is raised again, and the
// process ends by it.
template <class TForm, class... Args>
int RunTaskProgram(const std::function<int(TForm&)>& MessageLoop, Args&&... FormArgs) {
    qor::TEndSignals endSignals;
    TTaskProgramEnd end;
    int rc = 0;
    {
        std::unique_ptr<TForm> form;
        try {
            form = std::make_unique<TForm>(std::forward<Args>(FormArgs)...);
        } catch (const std::exception& e) {
            qor::Application::ShowException(e.what());
            rc = 1;
        }
        if (form) {
            end.SetWindow(form.get());
            form->show();
            // A signal that came while the first showing was up (the statement window, a box)
            // leaves no loop to run.
            if (!qor::TEndSignals::Requested())
                rc = MessageLoop ? MessageLoop(*form) : QApplication::exec();
            end.Disarm();
        }
    } // the destroy handler runs here, before the framework's stores are written back
    end.Disarm();
    ShutdownTask();
    endSignals.RaiseAgain();
    return rc;
}
