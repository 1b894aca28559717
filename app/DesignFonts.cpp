#include "app/DesignFonts.h"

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
