#pragma once

#include "filmfile/TFilmRecord.h"
#include "films/FilmsTool.h"
#include "films/TMessages.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// What a run of the tool left: its exit status, its standard output and its
// standard error.
struct TToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The tool in this process, its output and messages caught; the standard
// input for "import -" is `input` when given; its work on `processors`.
TToolRun RunTool(const std::vector<std::u16string>& arguments,
                 TLanguage language = TLanguage::English, int thisYear = 2026,
                 const std::filesystem::path& input = {}, unsigned processors = 1);

// A film file of `count` made-up films whose texts hold any bytes at all,
// often starting like a spreadsheet's formula, and whose bytes after each
// text are zero: the films an export and an import carry through unchanged.
std::vector<std::uint8_t> RandomFilms(std::mt19937_64& random, std::size_t count);

// Films whose texts a CSV reader or a spreadsheet is likely to get wrong:
// Cyrillic, Ё, «», quotes, commas, semicolons, a line break, texts a
// spreadsheet reads as numbers, dates or truth values ("007", "9/11",
// "1+1", "1E6", "3.14", "Июнь 1941", "TRUE"), formulas ("=…", "-…") and
// apostrophes before them, all in code page 1251, with the years and
// running times of films. The tool is to be told --code-page 1251 for them.
std::vector<TFilmRecord> TrickyFilms();
// One of them holds a line break, which check names; that one's index.
inline constexpr std::size_t kTrickyFilmWithALineBreak = 5;

// The files in the folder, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

// A file's bytes as text, and text as a file's bytes.
std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);

// Pointers to the words with a null pointer after them, the list of
// arguments or of variables that a new process is given; the words must
// outlive it.
std::vector<char*> NullEnded(std::vector<std::string>& words);

// UTF-8 into the UTF-16 the tool's arguments are.
std::u16string U16(const std::string& utf8);
