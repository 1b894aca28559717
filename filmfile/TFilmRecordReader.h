#pragma once

#include "filmfile/TFilmRecord.h"
#include "os/Files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A film file's records, read a block at a time from a record on. Every
// reader of film records (the window's loading, export, check) goes through
// it, so each sees whole records only, and the bytes after the last whole
// one, a record the file's end cut short, are kept as its tail.
// How many records a film file is read and written by at a time: 4096, 272
// KiB, a few hundred reads for a million films, and a few hundred kilobytes
// of memory whatever the file's size.
inline constexpr std::size_t FilmBlockRecords = 4096;

class TFilmRecordReader {
public:
    explicit TFilmRecordReader(os::FileHandle file, std::uint64_t first = 0) noexcept
        : file_(file), position_(first) {}

    // The whole records of the next block, from Position() on; none once a
    // read has found the file's end. On a failure, records holds the whole
    // records read before it, and the next call reads on after them.
    TIoResult Next(std::span<const TFilmRecord>& records);

    // Up to records.size() whole records from Position() on, straight into
    // the caller's memory rather than through the reader's block: a load
    // that keeps what it reads then copies nothing. `read` says how many;
    // on a failure, the whole records read before it, as with Next.
    TIoResult ReadInto(std::span<TFilmRecord> records, std::size_t& read);

    // The index of the record the next block starts with.
    std::uint64_t Position() const noexcept { return position_; }
    // Reads on from another record, as if made afresh.
    void Seek(std::uint64_t record) noexcept;

    // The bytes the last read found after its whole records, at the file's
    // end: part of a record.
    std::span<const std::uint8_t> Tail() const noexcept;

private:
    os::FileHandle file_;
    std::uint64_t position_;
    std::vector<TFilmRecord> block_;
    std::size_t whole_ = 0;
    std::size_t tail_ = 0;
    bool ended_ = false;
};

// Whether an open film file is still as this program last saw it: named by
// some folder and, when a size was seen, of that size. The file is shared
// and never locked, so another program may have deleted it, added films to
// it or emptied it meanwhile; writing or cutting then would go where nobody
// reads it, or over that program's work. ioFileChanged when it is no longer
// so; size, when given, is the size found.
TIoResult StillAsSeen(os::FileHandle file, std::optional<std::uint64_t> seenSize,
                      std::uint64_t* size = nullptr);
