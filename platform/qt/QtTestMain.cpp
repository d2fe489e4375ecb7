// main() for the widget tests: one QApplication for the whole binary, made before any
// test and destroyed after the last, which a function-local static cannot promise.
#include "PrivateRuntimeDir.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Headless unless a test run asks for a real display (xvfb-run sets it).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrivateRuntimeDir runtime;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
