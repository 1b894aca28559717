#pragma once

#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Room for the longest text one field decodes to: a title's or a genre's
// 20 characters; a number takes at most 11.
using TFilmTextRoom = std::array<char16_t, 20>;

// The text of table column 0 to 4 (title, genre, country, year, running
// time) as the table shows it, decoded into room, which the result views
// until room is next used. The strings go through the code page; the
// integers are written in decimal with a "-" when negative. A length byte
// larger than its field's room is cut at the field's end, so decoding never
// reads another field's bytes or past the record. Loading uses it to hand
// each text straight to the table without allocating anything per record.
std::u16string_view DecodeFilmText(const TFilmRecord& record, int column,
                                   const TAnsiCodePage& codePage, TFilmTextRoom& room);

// How many records a film file of this size holds; bytes after the last
// whole record are not a record.
constexpr std::uint64_t WholeRecords(std::uint64_t fileSizeBytes) {
    return fileSizeBytes / FilmRecordSize;
}
