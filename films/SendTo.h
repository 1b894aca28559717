#pragma once

#include "films/TMessages.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The film tool as Explorer's "Send to" menu starts it, through
// videoteka-films-sendto, a program without a console: a command, export or
// import, then the files the user chose, each by its full name, as Explorer
// adds them to the entry's own arguments. Each file becomes a new file
// beside it (a CSV table for export, in the form a Russian-language
// spreadsheet opens, or a film file for import) under a name that nothing
// has yet; what happened is one text for a window, the tool's own words
// included.
struct TSentFiles {
    std::string text; // UTF-8, lines apart by "\n"
    int status;       // the tool's: 0 all made, 1 one failed, 2 not started as the menu starts it
};

TSentFiles SendFiles(const std::vector<std::u16string>& arguments, TLanguage language,
                     int thisYear, unsigned processors = 1);

// The name a new file takes beside `source`: the source's name with
// `extension` (".csv") in place of its own, or, while that is `taken`, with
// " (2)", " (3)" ... before the extension, as Explorer names a file that it
// keeps beside one of the same name. The same in every language of Windows.
std::u16string FreeNameBeside(const std::u16string& source, std::u16string_view extension,
                              const std::function<bool(const std::u16string&)>& taken);
