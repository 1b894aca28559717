#pragma once

#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The texts of table columns 0 to 4: title, genre, country, year, running time.
using TFilmTexts = std::array<std::u16string, 5>;

// A record's five texts as the table shows them. The strings go through the
// code page; the integers are written in decimal with a "-" when negative.
// A length byte larger than its field's room is cut at the field's end, so
// decoding never reads another field's bytes or past the record.
TFilmTexts DecodeFilmRecord(const TFilmRecord& record, const TAnsiCodePage& codePage);

// The same into texts that already exist, reusing their storage, for
// decoding many records one after another into texts of one's own.
void DecodeFilmRecord(const TFilmRecord& record, const TAnsiCodePage& codePage, TFilmTexts& texts);

// Room for the longest text one field decodes to: a title's or a genre's
// 20 characters; a number takes at most 11.
using TFilmTextRoom = std::array<char16_t, 20>;

// The text of one column (0 to 4, as above), decoded into room, which the
// result views until room is next used. Loading uses it to hand each text
// straight to the table without allocating anything per record.
std::u16string_view DecodeFilmText(const TFilmRecord& record, int column,
                                   const TAnsiCodePage& codePage, TFilmTextRoom& room);

// How many records a film file of this size holds; bytes after the last
// whole record are not a record.
constexpr std::uint64_t WholeRecords(std::uint64_t fileSizeBytes) {
    return fileSizeBytes / FilmRecordSize;
}
