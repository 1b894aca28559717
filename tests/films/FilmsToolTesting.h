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
// input for "import -" is `input` when given.
TToolRun RunTool(const std::vector<std::u16string>& arguments,
                 TLanguage language = TLanguage::English, int thisYear = 2026,
                 const std::filesystem::path& input = {});

// A film file of `count` made-up films whose texts hold any bytes at all,
// often starting like a spreadsheet's formula, and whose bytes after each
// text are zero: the films an export and an import carry through unchanged.
std::vector<std::uint8_t> RandomFilms(std::mt19937_64& random, std::size_t count);

// The files in the folder, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

// UTF-8 into the UTF-16 the tool's arguments are.
std::u16string U16(const std::string& utf8);
