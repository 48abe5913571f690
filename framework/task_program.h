// The main block of every task program, shared by the programs and their end-to-end tests.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "app/application.h"
#include "task_start.h"

// Creates the task window (its creation handler runs), shows it, runs MessageLoop (empty: the
// application's event loop) until it returns, destroys the window (its destroy handler runs)
// and then runs the framework's finalisation, which writes the stores back. The application
// object must exist. FormArgs go to the window's constructor. Returns what the loop returned.
// A creation that fails (a map that cannot be traced, say) shows its text in the default error
// box and ends the program with 1 after the finalisation, instead of aborting without a word.
template <class TForm, class... Args>
int RunTaskProgram(const std::function<int(TForm&)>& MessageLoop, Args&&... FormArgs) {
    int rc = 0;
    {
        std::unique_ptr<TForm> form;
        try {
            form = std::make_unique<TForm>(std::forward<Args>(FormArgs)...);
        } catch (const std::exception& e) {
            qor::Application::ShowException(e.what());
            ShutdownTask();
            return 1;
        }
        form->show();
        rc = MessageLoop ? MessageLoop(*form) : QApplication::exec();
    } // the destroy handler runs here, before the framework's stores are written back
    ShutdownTask();
    return rc;
}
