#pragma once

#include <string_view>

// A message for a person who started a program without a console (the film
// tool from Explorer's Send to menu), shown until it is read.
// posix/MessageBox.cpp and win32/MessageBox.cpp each implement it.
namespace os {

// Windows: a message box with the caption and the text, both UTF-8, and an
// error's or an information's icon, which returns when the user has closed
// it. POSIX, where no program of ours runs without a terminal: the text on
// the standard error.
void ShowMessageBox(std::string_view caption, std::string_view text, bool failure);

} // namespace os
