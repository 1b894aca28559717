#pragma once

#include <string>
#include <string_view>

// The program's texts are UTF-16; exception texts and POSIX file names are
// bytes. An unpaired surrogate has no UTF-8 form: it is written as U+FFFD,
// and the answer says the text was not well formed, so that a file name
// holding one is refused instead of naming some other file.
bool ToUtf8(std::u16string_view text, std::string& utf8);
std::string ToUtf8(std::u16string_view text);

// The way back. A byte that is no part of a well-formed UTF-8 sequence
// becomes the unpaired surrogate U+DC00 + byte (U+DC80 to U+DCFF, as
// Python's surrogateescape has it), and the answer says the bytes were not
// well formed: such a text turned back by ToUtf8 is refused, so a
// command-line name of bytes that are not UTF-8 names no file at all rather
// than another one.
bool FromUtf8(std::string_view utf8, std::u16string& text);
std::u16string FromUtf8(std::string_view utf8);
