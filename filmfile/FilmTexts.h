#pragma once

#include "filmfile/FilmDecoding.h"

#include <array>
#include <cstddef>
#include <string>

// For tests, fuzzers and benchmarks, which hold a record's texts against
// what they expect all at once; the program decodes one text at a time
// (DecodeFilmText), straight into the table.

// The texts of table columns 0 to 4: title, genre, country, year, running time.
using TFilmTexts = std::array<std::u16string, 5>;

// A record's five texts as the table shows them, into texts that already
// exist, reusing their storage.
inline void DecodeFilmRecord(const TFilmRecord& record, const TAnsiCodePage& codePage,
                             TFilmTexts& texts) {
    TFilmTextRoom room;
    for (std::size_t column = 0; column < texts.size(); ++column)
        texts[column].assign(DecodeFilmText(record, static_cast<int>(column), codePage, room));
}

inline TFilmTexts DecodeFilmRecord(const TFilmRecord& record, const TAnsiCodePage& codePage) {
    TFilmTexts texts;
    DecodeFilmRecord(record, codePage, texts);
    return texts;
}
