#include "app/FailureDisplay.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {

TFailureDisplay& CurrentDisplay() {
    static TFailureDisplay display = ShowFailureBox;
    return display;
}

} // namespace

QString FailureMessageText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowFailure(const QString& message) {
    CurrentDisplay()(FailureMessageText(message));
}

TFailureDisplay SetFailureDisplay(TFailureDisplay display) {
    return std::exchange(CurrentDisplay(), std::move(display));
}

void ShowFailureBox(const QString& text) {
    // The title lives in the application object's name; it was formed from
    // the program file's name at start-up and is never changed.
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
