// Test main shared by every test program: headless Qt, the program's own application object
// (so tests run under its event dispatch), and a user-interface seam that never blocks.
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/application.h"
#include "shell/uiseam.h"
#include "test_env.h"

#if defined(__SANITIZE_ADDRESS__)
// An exception that leaves an event handler unwinds through Qt's own frames, which are built
// without exceptions: the copy of a mouse event that QApplication::notify made for the widget is
// never destroyed. The application object catches the exception on purpose, so that small loss
// is known; full stacks at allocation let the suppression name it exactly.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QMouseEvent::QMouseEvent\nleak:QMutableEventPoint::detach\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    // Keep Qt away from the real home folder before it looks anything up.
    qortest::isolateProcess();
    qor::Application app(argc, argv);
    // No test waits on a real message box or dialog; one it did not answer fails it.
    uiseam::setScripted(true);
    uiseam::setFailureHandler(
        [](const std::string& what) { ADD_FAILURE() << "user-interface seam: " << what; });
    return RUN_ALL_TESTS();
}
