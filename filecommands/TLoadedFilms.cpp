#include "filecommands/TLoadedFilms.h"

#include "filmfile/FilmDecoding.h"
#include "table/FilmColumns.h"

TLoadedFilms::TLoadedFilms(std::size_t capacity, const TAnsiCodePage& codePage)
    : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity * FilmRecordSize)),
      codePage_(codePage) {}

int TLoadedFilms::Columns() const {
    return ColDuration + 1;
}

std::u16string TLoadedFilms::Text(std::size_t record, int column) const {
    TFilmTextRoom room;
    return std::u16string(DecodeFilmText(Record(record), column, codePage_, room));
}
