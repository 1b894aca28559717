#include "app/StartUp.h"

#include "app/ApplicationTitle.h"
#include "app/DesignFonts.h"
#include "filmfile/TAnsiCodePage.h"
#include "os/Process.h"

#include <QCoreApplication>

void PrepareProcess() {
    os::StartUp();
    TAnsiCodePage::RecordSystem();
    ChooseFontEngine();
}

void PrepareApplication() {
    QCoreApplication::setApplicationName(TitleFromProgramFile(QCoreApplication::applicationFilePath()));
    ProvideDesignFontFamily();
}
