// The main block of every task program, shared by the programs and their end-to-end tests.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <utility>

#include "task_start.h"

// Creates the task window (its creation handler runs), shows it, runs MessageLoop (empty: the
// application's event loop) until it returns, destroys the window (its destroy handler runs)
// and then runs the framework's finalisation, which writes the stores back. The application
// object must exist. FormArgs go to the window's constructor. Returns what the loop returned.
template <class TForm, class... Args>
int RunTaskProgram(const std::function<int(TForm&)>& MessageLoop, Args&&... FormArgs) {
    int rc = 0;
    {
        auto form = std::make_unique<TForm>(std::forward<Args>(FormArgs)...);
        form->show();
        rc = MessageLoop ? MessageLoop(*form) : QApplication::exec();
    } // the destroy handler runs here, before the framework's stores are written back
    ShutdownTask();
    return rc;
}
