#include "app/DesignFonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // Window tests never need a screen; listing them at build time neither.
#ifdef Q_OS_WIN
    // Under wine a platform given from outside (WINEQT_QPA_PLATFORM) wins:
    // the same tests run on Windows' own window system too, drawn with the
    // program's font engine.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ChooseFontEngine();
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication application(argc, argv);
    ProvideDesignFontFamily();
    // Closing a test's window must not end anything: the tests look at it.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
