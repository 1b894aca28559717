/*
 * Reads film records by index and splits what each read returns into whole records and a leftover
 * part. Next fills the reader's own block, ReadInto the caller's memory; both advance the same
 * position and set the same end flag, after which they read nothing until Seek clears it.
 */
#include "filmfile/TFilmRecordReader.h"

#include <cstring>

TIoResult TFilmRecordReader::Next(std::span<const TFilmRecord>& records) {
    records = {};
    if (ended_)
        return ioOk;
    block_.resize(FilmBlockRecords);
    const std::size_t asked = FilmBlockRecords * FilmRecordSize;
    const auto [code, done] = os::ReadAt(file_, position_ * FilmRecordSize, block_.data(), asked);
    // 150 bytes give 2 whole records and a tail of 14.
    whole_ = done / FilmRecordSize;
    tail_ = done % FilmRecordSize;
    position_ += whole_;
    // This view lies in block_, which a later Next or ReadInto may overwrite.
    records = std::span<const TFilmRecord>(block_.data(), whole_);
    // A failed read may come up short too, but ended_ stays false so that the next call tries
    // again from position_.
    if (code == ioOk && done < asked)
        ended_ = true;
    return code;
}

TIoResult TFilmRecordReader::ReadInto(std::span<TFilmRecord> records, std::size_t& read) {
    read = 0;
    if (ended_)
        return ioOk;
    const std::size_t asked = records.size() * FilmRecordSize;
    const auto [code, done] = os::ReadAt(file_, position_ * FilmRecordSize, records.data(), asked);
    read = done / FilmRecordSize;
    position_ += read;
    // The tail, which lies in the caller's memory past its records, is kept
    // where Tail() finds it.
    whole_ = 0;
    tail_ = done % FilmRecordSize;
    if (tail_ != 0) {
        block_.resize(1);
        std::memcpy(block_[0].Bytes(), records[read].Bytes(), tail_);
    }
    if (code == ioOk && done < asked)
        ended_ = true;
    return code;
}

void TFilmRecordReader::Seek(std::uint64_t record) noexcept {
    position_ = record;
    whole_ = 0;
    tail_ = 0;
    ended_ = false;
}

std::span<const std::uint8_t> TFilmRecordReader::Tail() const noexcept {
    if (tail_ == 0)
        return {};
    return std::span<const std::uint8_t>(block_[whole_].Bytes(), tail_);
}

TIoResult StillAsSeen(os::FileHandle file, std::optional<std::uint64_t> seenSize,
                      std::uint64_t* size) {
    const auto [code, now] = os::FileStatus(file);
    if (code != ioOk)
        return code;
    // Filled in even when the answer is ioFileChanged.
    if (size != nullptr)
        *size = now.size;
    return !now.named || (seenSize && now.size != *seenSize) ? ioFileChanged : ioOk;
}
