#include "app/StartUp.h"

#include "app/ApplicationTitle.h"
#include "app/DesignFonts.h"
#include "filmfile/TAnsiCodePage.h"
#include "os/Process.h"

#include <QCoreApplication>

void PrepareProcess() {
    os::StartUp();
    TAnsiCodePage::System(); // asked once, now: every film file is read by its answer
    ChooseFontEngine();
}

void PrepareApplication() {
    QCoreApplication::setApplicationName(
        TitleFromProgramFile(QCoreApplication::applicationFilePath()));
    ProvideDesignFontFamily();
}
