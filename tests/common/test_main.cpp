// Test main shared by every test program: headless Qt, one QApplication.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "test_env.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    // Keep Qt away from the real home folder before it looks anything up.
    qortest::isolateProcess();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
