#pragma once

#include "os/TIoResult.h"
#include "text/Words.h"

#include <cstdint>
#include <string>
#include <string_view>

// The words for a result in a language, from the one table that holds them
// all: why a file operation failed, as the film tool says it.
std::string IoResultText(TIoResult code, TLanguage language);

// The film file's own message for a result, which the window shows: its
// rules word some results alike, give others none of their own, and name
// the file for ioPathNotFound, as fileName gives it.
std::string IoResultMessage(TIoResult code, std::u16string_view fileName);

// The window's own words for a load it refuses before it reads: more films
// than the memory left can hold, or than the table can count.
std::string NotEnoughMemoryToLoadMessage(std::uint64_t films);
std::string TooManyFilmsMessage();
