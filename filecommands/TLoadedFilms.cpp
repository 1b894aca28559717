#include "filecommands/TLoadedFilms.h"

#include "filmfile/FilmDecoding.h"
#include "os/Process.h"
#include "table/FilmColumns.h"

TLoadedFilms::TLoadedFilms(std::size_t capacity, const TAnsiCodePage& codePage)
    : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity * FilmRecordSize)),
      codePage_(codePage) {
    // The read will write every page: made all at once, they cost the
    // load a tenth less than made one by one as the read reaches them.
    os::PrepareMemory(bytes_.get(), capacity * FilmRecordSize);
}

int TLoadedFilms::Columns() const {
    return ColDuration + 1;
}

std::u16string TLoadedFilms::Text(std::size_t record, int column) const {
    TFilmTextRoom room;
    return std::u16string(DecodeFilmText(Record(record), column, codePage_, room));
}
