#include "app/FailureDisplay.h"

#include "app/TFailureBox.h"

#include <QApplication>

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
    TFailureBox box(QCoreApplication::applicationName(), text, QApplication::activeWindow());
    box.exec();
}
