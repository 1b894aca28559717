#pragma once

#include <QMessageBox>

class QLabel;

// The error box every failure is shown in: one OK button, wide enough for a
// window manager to show its whole caption, never wider than the screen nor
// taller than half of it, and centred on the window it belongs to. A long
// name in its text is wrapped rather than cut off; one too long for the box
// shows its start and its end with an ellipsis between. A screen reader
// always reads the whole message.
class TFailureBox : public QMessageBox {
    Q_OBJECT

public:
    TFailureBox(const QString& title, const QString& text, QWidget* parent = nullptr);

    // The text as a screen reader reads it: the message itself.
    QString Message() const { return message_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Show(const QString& text);
    void ReserveCaptionWidth();
    void FitHeight();
    int CaptionWidth() const;
    QRect ScreenArea() const;
    QLabel* TextLabel() const;

    QString message_;
};
