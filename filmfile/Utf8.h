#pragma once

#include <string>
#include <string_view>

// The program's texts are UTF-16; exception texts and POSIX file names are
// bytes. An unpaired surrogate has no UTF-8 form: it is written as U+FFFD,
// and the answer says the text was not well formed, so that a file name
// holding one is refused instead of naming some other file.
bool ToUtf8(std::u16string_view text, std::string& utf8);
std::string ToUtf8(std::u16string_view text);
