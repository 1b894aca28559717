#pragma once

#include <QObject>

class QAbstractItemView;

// When an item view gets the keyboard focus, tells a screen reader which of
// its items is current, as it does when the current item moves: a reader
// then says the row or title the user is on, not only the kind of view.
class TCurrentItemFocus : public QObject {
    Q_OBJECT

public:
    // Watches the view for as long as it lives.
    static void Watch(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TCurrentItemFocus(QAbstractItemView* view);
    void ReportCurrentItem();

    QAbstractItemView* view_;
};
