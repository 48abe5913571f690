// The main block of Kesta1, shared by the program and its end-to-end test.
#pragma once

#include <functional>

#include "main.h"
#include "task_program.h"

// The framework's program block for the Kesta1 window; an empty MessageLoop runs the
// application's event loop.
inline int RunKesta1(const std::function<int(TfrmKesta&)>& MessageLoop) {
    return RunTaskProgram<TfrmKesta>(MessageLoop);
}
