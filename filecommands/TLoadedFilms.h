#pragma once

#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TFilmRecord.h"
#include "table/TLoadedRecords.h"

#include <cstddef>
#include <memory>
#include <string>

// The records one load read, kept in memory as the file held them, for the
// film table to show: a cell's text is decoded through the code page only
// when the table is asked for it. The bytes are the process's own, read
// once; what becomes of the file afterwards changes nothing here.
class TLoadedFilms : public TLoadedRecords {
public:
    // Room for so many records, not yet read: the read that fills it is
    // the first to touch its memory.
    TLoadedFilms(std::size_t capacity, const TAnsiCodePage& codePage);

    // Relies on a TFilmRecord being its 68 bytes and nothing else, aligned
    // to one (TFilmRecord.h holds it to that): the file's bytes are the records.
    TFilmRecord* Records() { return reinterpret_cast<TFilmRecord*>(bytes_.get()); }
    const TFilmRecord& Record(std::size_t record) const {
        return reinterpret_cast<const TFilmRecord*>(bytes_.get())[record];
    }
    // How many of the records at the start have been read.
    void SetCount(std::size_t count) { count_ = count; }

    std::size_t Count() const override { return count_; }
    int Columns() const override;
    std::u16string Text(std::size_t record, int column) const override;

private:
    // Bytes, so that making room writes nothing into it: TFilmRecord's own
    // constructor would clear every record before the read fills it.
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t count_ = 0;
    const TAnsiCodePage& codePage_;
};
