#include "app/StartUp.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char* argv[]) {
    PrepareProcess();
    // The program takes no arguments, and Qt is given none either, so nothing
    // typed after the program's name changes what it does.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    PrepareApplication();
    // Every window without an icon of its own, message boxes too, shows the
    // application's; the same picture is the menu entry's icon.
    QIcon icon;
    for (const QFileInfo& size : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(size.filePath());
    application.setWindowIcon(icon);
    // The name of the installed menu entry, by which a desktop matches the
    // running program to its entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(VIDEOTEKA_DESKTOP_ID));

    // A top-level Qt window has a taskbar button of its own, and the main
    // window is the only one, so the button already belongs to it.
    TForm1 form;
    form.move(0, 0);
    form.show();
    return application.exec();
}
