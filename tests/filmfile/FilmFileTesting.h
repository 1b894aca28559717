#pragma once

#include "filmfile/TFilmRecord.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// A film with ASCII texts, so that it decodes the same in any code page.
// The bytes after each text are filled with junk, which a record carries
// along unchanged.
TFilmRecord Film(const std::string& title, const std::string& genre, const std::string& country,
                 std::int32_t year, std::int32_t duration);

// Five films to fill test files with, each with junk after its texts.
extern const TFilmRecord kFilmA, kFilmB, kFilmC, kFilmD, kFilmE;

TBytes BytesOf(const std::vector<TFilmRecord>& records);
TBytes BytesOf(const TFilmRecord& record);

TBytes ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const TBytes& bytes);
void AppendBytes(const std::filesystem::path& file, const TBytes& bytes);

void MakeReadOnly(const std::filesystem::path& file);
