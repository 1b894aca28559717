/*
 * Reports a view's current item to assistive technology once the view has gained the keyboard
 * focus. The event filter only queues the report; the report then looks the item up through the
 * view's accessible table and gives up quietly if a step yields nothing.
 */
#include "app/TCurrentItemFocus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QMetaObject>

TCurrentItemFocus::TCurrentItemFocus(QAbstractItemView* view) : QObject(view), view_(view) {
    view->installEventFilter(this);
}

void TCurrentItemFocus::Watch(QAbstractItemView* view) {
    // The view is the new object's parent and deletes it.
    new TCurrentItemFocus(view);
}

bool TCurrentItemFocus::eventFilter(QObject* watched, QEvent* event) {
    // The view itself is reported as focused after its focus-in event; the
    // item must come after that, or a reader settles on the view.
    if (watched == view_ && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &TCurrentItemFocus::ReportCurrentItem,
                                  Qt::QueuedConnection);
    return false;
}

void TCurrentItemFocus::ReportCurrentItem() {
    // The call was queued, so the focus may have moved on before it runs.
    if (!QAccessible::isActive() || !view_->hasFocus())
        return;
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return;
    QAccessibleInterface* viewAccessible = QAccessible::queryAccessibleInterface(view_);
    QAccessibleTableInterface* table = viewAccessible ? viewAccessible->tableInterface() : nullptr;
    if (!table)
        return;
    QAccessibleInterface* item = table->cellAt(current.row(), current.column());
    if (!item)
        return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
