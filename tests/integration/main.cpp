#include "platform/qt/RuntimeDirectory.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Integration tests run the Qt platform, so they need an application object (offscreen).
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    pupitre::qt::ensureRuntimeDirectory();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
