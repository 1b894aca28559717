#pragma once

#include "os/TIoResult.h"

#include <string>
#include <string_view>

// Who reads the words for a failed operation: the window, whose messages
// are the film file's own and English; or the film tool, in the user's
// language.
enum class TIoReader { Window, ToolEnglish, ToolRussian };

// The words for the code, for that reader, from the one table that holds
// them all. The window names the file in its words for ioPathNotFound, as
// fileName gives it.
std::string IoResultText(TIoResult code, TIoReader reader, std::u16string_view fileName = {});
