#include "app/TEnterPressesButton.h"

#include <QAbstractButton>
#include <QKeyEvent>

TEnterPressesButton::TEnterPressesButton(QObject* parent) : QObject(parent) {}

void TEnterPressesButton::Watch(QAbstractButton* button) {
    button->installEventFilter(this);
}

bool TEnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return false;
    // Only Enter alone: Ctrl+Enter and the like stay free for other uses.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Holding Enter down must not run the command over and over.
    if (!key->isAutoRepeat() && button->isEnabled())
        button->click();
    return true;
}
