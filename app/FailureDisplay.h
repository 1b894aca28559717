#pragma once

#include <QString>

#include <functional>

// Every failed command reaches the user through here, in one message box.

// The message as the box shows it: a final "." is added unless the text is
// empty or already ends in a character whose code is at most that of ".".
QString FailureMessageText(const QString& message);

// Shows a failure's message; returns once the user has closed the box.
void ShowFailure(const QString& message);

// What shows the final text. Tests replace it so that no modal box waits for
// a click that never comes; the previous display is returned.
using TFailureDisplay = std::function<void(const QString& text)>;
TFailureDisplay SetFailureDisplay(TFailureDisplay display);

// The real display: an error box with one OK button, captioned with the
// application title, over the active window.
void ShowFailureBox(const QString& text);
