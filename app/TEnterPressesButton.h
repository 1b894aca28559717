#pragma once

#include <QObject>

class QAbstractButton;

// Enter and keypad Enter press a focused button, as Space does, the way the
// program's users know from their own desktop. Other controls keep Enter.
class TEnterPressesButton : public QObject {
    Q_OBJECT

public:
    explicit TEnterPressesButton(QObject* parent = nullptr);

    void Watch(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
