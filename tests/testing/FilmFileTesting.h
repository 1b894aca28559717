#pragma once

#include "filmfile/TFilmRecord.h"
#include "os/TIoResult.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// A film with ASCII texts, so that it decodes the same in any code page.
// The bytes after each text are filled with junk, which a record carries
// along unchanged.
TFilmRecord Film(const std::string& title, const std::string& genre, const std::string& country,
                 std::int32_t year, std::int32_t duration);

// Films to fill test files with, each with junk after its texts; inline,
// so that tables of cases made before main() may hold them.
inline const TFilmRecord kFilmA = Film("Alpha", "Drama", "France", 1999, 95);
inline const TFilmRecord kFilmB = Film("Beta", "Comedy", "Italy", -5, 0);
inline const TFilmRecord kFilmC = Film("Gamma", "Western", "USA", 1966, 178);
inline const TFilmRecord kFilmD = Film("Delta", "Noir", "UK", 1949, 104);
inline const TFilmRecord kFilmE = Film("Epsilon", "Horror", "Japan", 2002, 88);
inline const TFilmRecord kZeroFilm{};

TBytes BytesOf(const std::vector<TFilmRecord>& records);
TBytes BytesOf(const TFilmRecord& record);

// The bytes of both, the first's first.
TBytes Joined(TBytes first, const TBytes& second);

TBytes ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const TBytes& bytes);
void AppendBytes(const std::filesystem::path& file, const TBytes& bytes);

void MakeReadOnly(const std::filesystem::path& file);

// A film-file failure as the user would read it.
struct TFailure {
    TIoResult code = ioOk; // the command did not fail
    std::string message;
};
// Runs the command and tells how it failed, if it did.
TFailure FailureOf(const std::function<void()>& command);

// A name in the folder one character longer than a film file's name may be.
std::filesystem::path OverLongName(const std::filesystem::path& folder);
