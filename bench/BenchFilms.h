#pragma once

#include "filmfile/TFilmRecord.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

// Sets a short-string field to these bytes (code page 1251 text).
template <std::size_t Room>
void SetFieldText(TFilmRecord::TShortString<Room>& field, std::string_view bytes) {
    field.Length = static_cast<std::uint8_t>(bytes.size() < Room ? bytes.size() : Room);
    for (std::size_t i = 0; i < field.Length; ++i)
        field.Chars[i] = static_cast<std::uint8_t>(bytes[i]);
}

// The film numbered `seed` of a large catalogue made up for benchmarks:
// Cyrillic texts of varying length, genres and countries that repeat as a
// real catalogue's do, a year and a running time.
TFilmRecord BenchFilm(std::size_t seed);

// A film file of that many bench films in the temporary folder, removed
// when done with.
class TBenchFilmFile {
public:
    explicit TBenchFilmFile(std::size_t films);
    ~TBenchFilmFile();
    TBenchFilmFile(const TBenchFilmFile&) = delete;
    TBenchFilmFile& operator=(const TBenchFilmFile&) = delete;

    std::size_t Films() const { return films_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::size_t films_;
    std::filesystem::path path_;
};
