#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// Types text the way a keyboard layout delivers it: one key event per
// character, carrying that character. (QTest's own key clicks can't carry
// Cyrillic.)
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}
