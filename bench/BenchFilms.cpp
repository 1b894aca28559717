/*
 * Makes up film records from their number alone, so a given count yields the same films, and
 * writes them in order to a temporary file that its object removes on destruction.
 */
#include "BenchFilms.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

// Room must exceed 3 for the modulus to work. Lengths run from 4 to Room: with Room 20, seed 16
// gives 20 and seed 17 is back at 4.
template <std::size_t Room> void Fill(TFilmRecord::TShortString<Room>& field, std::size_t seed) {
    // Letters of code page 1251's Cyrillic, of varying length.
    const std::size_t length = 4 + seed % (Room - 3);
    field.Length = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i)
        field.Chars[i] = static_cast<std::uint8_t>(0xC0 + (seed * 7 + i * 13) % 64);
}

} // namespace

TFilmRecord BenchFilm(std::size_t seed) {
    TFilmRecord film;
    Fill(film.Title, seed);
    // Division makes neighbours share a text: films 0 to 2 one genre, films 0 to 6 one country.
    Fill(film.Genre, seed / 3);
    Fill(film.Country, seed / 7);
    film.Year.Set(1900 + static_cast<std::int32_t>(seed % 125));
    film.Duration.Set(60 + static_cast<std::int32_t>(seed % 150));
    return film;
}

TBenchFilmFile::TBenchFilmFile(std::size_t films)
    : films_(films),
      path_(std::filesystem::temp_directory_path() / ("videoteka-bench-" + std::to_string(films) +
                                                      "-" + std::to_string(::getpid()) + ".dat")) {
    std::vector<TFilmRecord> block(4096);
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    for (std::size_t first = 0; first < films; first += block.size()) {
        // The last block may be short: 10,000 films go out as 4096, 4096 and 1808.
        const std::size_t count = std::min(block.size(), films - first);
        for (std::size_t k = 0; k < count; ++k)
            block[k] = BenchFilm(first + k);
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(count * FilmRecordSize));
    }
}

TBenchFilmFile::~TBenchFilmFile() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}
