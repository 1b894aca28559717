#pragma once

#include <QMessageBox>

// The error box every failure is shown in: one OK button, wide enough for a
// window manager to show its whole caption, and never wider than the screen,
// with a long name in its text wrapped rather than cut off.
class TFailureBox : public QMessageBox {
    Q_OBJECT

public:
    TFailureBox(const QString& title, const QString& text, QWidget* parent = nullptr);

    // The text as a screen reader reads it: the message itself.
    QString Message() const { return message_; }

protected:
    bool event(QEvent* event) override;

private:
    void FitWidth();
    int CaptionWidth() const;
    int ScreenWidth() const;

    QString message_;
};
