#include "app/DesignFonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QWidget>

#include <cmath>

namespace {

void ToPixelHeight(QWidget& widget) {
    QFont font = widget.font();
    const double points = font.pointSizeF();
    if (points <= 0)
        return;
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
#ifdef Q_OS_WIN
    // Fully hinted, every letter is stretched to whole pixels and the labels'
    // texts outgrow the widths they were laid out with; hinted only
    // vertically, as Linux desktops hint, they keep them.
    font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    widget.setFont(font);
}

} // namespace

void ApplyDesignFonts(QWidget& form) {
    ToPixelHeight(form);
    for (QWidget* child : form.findChildren<QWidget*>()) {
        // Only fonts the description sets; the rest inherit the window's.
        if (child->testAttribute(Qt::WA_SetFont) && child->font().pointSizeF() > 0)
            ToPixelHeight(*child);
    }
}

void ChooseFontEngine() {
#ifdef Q_OS_WIN
    // Qt's GDI font engine hints every letter to whole pixels, and its
    // DirectWrite engine is not in this Qt; FreeType, which draws the window
    // on Linux, draws the same texts at the same widths on Windows. A
    // platform chosen with options of its own is left as it is.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "windows")
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

void ProvideDesignFontFamily() {
    // Windows has Tahoma of its own; a Linux system has Debian's, if any.
#ifndef Q_OS_WIN
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char* file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
#endif
}
