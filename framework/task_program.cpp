#include "task_program.h"

#include <cstdlib>

#include "framework_state.h"
#include "qor_form.h"
#include "thread/thread.h"

namespace {

// Plain data: it must outlive every static that an exit() destroys.
struct ArmedEnd {
    bool armed = false;
    TQORForm* window = nullptr;
};
ArmedEnd armedEnd;

void endFromExit() {
    if (!armedEnd.armed) return;
    armedEnd.armed = false;
    // The marker thread reads globals that the exit destroys next, and no window is served now.
    qor::TThread::EndAll();
    if (armedEnd.window) armedEnd.window->abandon();
    frameworkState().abandonWindows();
    ShutdownTask();
}

} // namespace

TTaskProgramEnd::TTaskProgramEnd() {
    // The state exists before the handler is registered, so that the handler runs before the
    // state is destroyed: exit() runs them in the reverse order of their making.
    (void)frameworkState();
    static const bool registered = std::atexit(endFromExit) == 0;
    (void)registered;
    armedEnd = {true, nullptr};
}

void TTaskProgramEnd::SetWindow(TQORForm* Window) {
    armedEnd.window = Window;
}

void TTaskProgramEnd::Disarm() {
    armedEnd = {};
}
