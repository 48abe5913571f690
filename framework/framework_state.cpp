#include "framework_state.h"

#include <QApplication>

#include "splash_form.h"

FrameworkState::FrameworkState() = default;

FrameworkState::~FrameworkState() {
    // At static destruction the application may be gone; windows cannot be destroyed then.
    if (!QApplication::instance()) {
        (void)SplashForm.release();
        (void)fmHelp.release();
    }
}

FrameworkState& frameworkState() {
    static FrameworkState state;
    return state;
}
