#include "framework_state.h"

#include <QApplication>

#include "splash_form.h"

FrameworkState::FrameworkState() = default;

FrameworkState::~FrameworkState() {
    // At static destruction the application may be gone; windows cannot be destroyed then.
    if (!QApplication::instance()) abandonWindows();
    // A program that never reached ShutdownTask still ends in its order: the windows (which may
    // still write settings), then the stores, then the texts.
    fmHelp.reset();
    SplashForm.reset();
    releaseStoresAndTexts();
}

void FrameworkState::releaseStoresAndTexts() {
    SettingsStore.reset();
    StatisticsStore.reset();
    AutosaveStore.reset();
    RecordStore.reset();
    TaskLocalization = nullptr;
    OwnTaskLocalization.reset();
    CommonLocalization.reset();
}

void FrameworkState::abandonWindows() {
    (void)SplashForm.release();
    (void)fmHelp.release();
}

FrameworkState& frameworkState() {
    static FrameworkState state;
    return state;
}
