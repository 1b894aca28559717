#pragma once

#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"

#include <array>
#include <cstdint>
#include <string>

// The texts of table columns 0 to 4: title, genre, country, year, running time.
using TFilmTexts = std::array<std::u16string, 5>;

// A record's five texts as the table shows them. The strings go through the
// code page; the integers are written in decimal with a "-" when negative.
// A length byte larger than its field's room is cut at the field's end, so
// decoding never reads another field's bytes or past the record.
TFilmTexts DecodeFilmRecord(const TFilmRecord& record, const TAnsiCodePage& codePage);

// The same into texts that already exist, reusing their storage; for loading
// many records one after another.
void DecodeFilmRecord(const TFilmRecord& record, const TAnsiCodePage& codePage, TFilmTexts& texts);

// How many records a film file of this size holds; bytes after the last
// whole record are not a record.
constexpr std::uint64_t WholeRecords(std::uint64_t fileSizeBytes) {
    return fileSizeBytes / FilmRecordSize;
}
