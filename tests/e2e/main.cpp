// The end-to-end tests run the real pieces under one application object, as the program does.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/process.h"

int main(int argc, char** argv) {
    qm::IgnoreSigpipe();
    // Listing the tests happens without the test environment; no display is needed either way.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
