#include "app/TComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <utility>

TComboBoxAccessible::TComboBoxAccessible(QComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox) {
    // A title chosen with the arrow keys while the list is closed changes
    // nothing else a reader follows. The new title is reported as put in
    // front of the old one, which then goes: a reader speaks text that
    // arrives selected, and has nothing to say about the removal after it.
    QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                     [combo, shown = combo->currentText()](const QString& title) mutable {
                         const QString old = std::exchange(shown, title);
                         if (!QAccessible::isActive())
                             return;
                         if (!title.isEmpty()) {
                             QAccessibleTextInsertEvent inserted(combo, 0, title);
                             QAccessible::updateAccessibility(&inserted);
                         }
                         if (!old.isEmpty()) {
                             QAccessibleTextRemoveEvent removed(
                                 combo, static_cast<int>(title.size()), old);
                             QAccessible::updateAccessibility(&removed);
                         }
                     });
}

QComboBox* TComboBoxAccessible::Combo() const {
    return static_cast<QComboBox*>(widget());
}

void* TComboBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int TComboBoxAccessible::childCount() const {
    return 1;
}

QAccessibleInterface* TComboBoxAccessible::child(int index) const {
    // The list the titles are picked from, whether it is open or not.
    return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
}

int TComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && child->object() == Combo()->view() ? 0 : -1;
}

QString TComboBoxAccessible::text(QAccessible::Text kind) const {
    // The name stays the chosen title as Qt gives it on this platform; the
    // label reaches a reader through its labelled-by relation.
    if (kind == QAccessible::Name || kind == QAccessible::Value) {
        if (!Combo()->currentText().isEmpty())
            return Combo()->currentText();
    }
    return QAccessibleWidget::text(kind);
}

QStringList TComboBoxAccessible::actionNames() const {
    // Focusing comes first, as for every widget, so that a reader can move
    // the focus here as well as open the list.
    return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
}

void TComboBoxAccessible::doAction(const QString& actionName) {
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (Combo()->view()->isVisible())
        Combo()->hidePopup();
    else
        Combo()->showPopup();
}

QStringList TComboBoxAccessible::keyBindingsForAction(const QString&) const {
    return {};
}

void TComboBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = selectionIndex < selectionCount() ? characterCount() : 0;
}

int TComboBoxAccessible::selectionCount() const {
    // A focused pick list shows its title highlighted, as one selected run.
    return Combo()->hasFocus() && characterCount() > 0 ? 1 : 0;
}

void TComboBoxAccessible::addSelection(int, int) {}

void TComboBoxAccessible::removeSelection(int) {}

void TComboBoxAccessible::setSelection(int, int, int) {}

int TComboBoxAccessible::cursorPosition() const {
    return 0;
}

void TComboBoxAccessible::setCursorPosition(int) {}

QString TComboBoxAccessible::text(int startOffset, int endOffset) const {
    const QString title = Combo()->currentText();
    if (endOffset < 0 || endOffset > title.size())
        endOffset = static_cast<int>(title.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return title.mid(startOffset, endOffset - startOffset);
}

int TComboBoxAccessible::characterCount() const {
    return static_cast<int>(Combo()->currentText().size());
}

QRect TComboBoxAccessible::TextArea() const {
    QStyleOptionComboBox option;
    option.initFrom(Combo());
    option.editable = false;
    return Combo()->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                            QStyle::SC_ComboBoxEditField, Combo());
}

QRect TComboBoxAccessible::characterRect(int offset) const {
    const QString title = Combo()->currentText();
    if (offset < 0 || offset >= title.size())
        return {};
    const QFontMetrics metrics = Combo()->fontMetrics();
    const QRect area = TextArea();
    const int left = area.left() + metrics.horizontalAdvance(title.left(offset));
    const int top = area.top() + (area.height() - metrics.height()) / 2;
    const QRect rect(left, top, metrics.horizontalAdvance(title.at(offset)), metrics.height());
    return rect.translated(Combo()->mapToGlobal(QPoint(0, 0)));
}

int TComboBoxAccessible::offsetAtPoint(const QPoint& point) const {
    for (int offset = 0; offset < characterCount(); ++offset) {
        if (characterRect(offset).contains(point))
            return offset;
    }
    return -1;
}

void TComboBoxAccessible::scrollToSubstring(int, int) {}

QString TComboBoxAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
