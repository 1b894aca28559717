#include "app/DesignFonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // Window tests never need a screen; listing them at build time neither.
    // A platform given from outside wins: the same tests run on a real
    // window system too (under wine, through WINEQT_QPA_PLATFORM).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ProvideDesignFontFamily();
    // Closing a test's window must not end anything: the tests look at it.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
