#pragma once

#include "filmfile/TFilmRecord.h"
#include "filmfile/TFilmRecordReader.h"
#include "os/Files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The film-file handle: a bound name and, while Open, the file of that name
// opened for reading and writing, positioned on a record. No operation
// throws; each answers its result code, which IoCheck turns into an
// EInOutError, and which may not be dropped unsaid.
class TFilmFile {
public:
    enum class TState { Unassigned, Closed, Open };

    // The longest name the handle takes; room for 259 characters and a
    // terminator is what Windows' classic path limit gives.
    static constexpr std::size_t MaxNameLength = 259;

    TFilmFile() = default;
    ~TFilmFile();
    TFilmFile(const TFilmFile&) = delete;
    TFilmFile& operator=(const TFilmFile&) = delete;

    TState State() const noexcept { return state_; }
    const std::u16string& Name() const noexcept { return name_; }
    // While Open: the index of the next record to read or write.
    std::uint64_t Position() const noexcept { return position_; }

    // While Open: how many whole records the last look at the file's size
    // counted after the position. A hint for making room; AtEnd decides.
    std::uint64_t RecordsAhead() const noexcept {
        return knownRecords_ > position_ ? knownRecords_ - position_ : 0;
    }

    // Never fails. A file that is Open is closed first, so that it stays
    // nobody's open file until the process ends.
    void BindName(std::u16string name);
    // The empty name stands for the standard output.
    TIoResult CreateEmpty();
    // The empty name stands for the standard input.
    TIoResult OpenExisting();
    TIoResult ReadRecord(TFilmRecord& buffer);
    // Up to `count` records from the position on, straight into `records`
    // with one read where the file allows; the whole records read, which
    // the position passes. Fewer than asked fail as ReadRecord would at the
    // first one missing, with what the system said or ioReadBeyondEnd.
    TIoAnswer<std::size_t> ReadRecords(TFilmRecord* records, std::size_t count);
    // Counts as done once the record is on the disk. Other programs may use
    // the file too: one that has deleted it, or changed its size, since this
    // handle last saw it gets nothing written over its work; the file is
    // closed instead, with ioFileChanged.
    TIoResult WriteRecord(const TFilmRecord& buffer);
    // At or past the last whole record of the file's current size; a handle
    // that cannot tell counts as at its end.
    TIoAnswer<bool> AtEnd();
    TIoResult CloseRecordFile();
    TIoResult DeleteNamed();

    // What the name names; a name longer than the handle takes is invalid.
    // File: an entry of that name exists and is not a folder.
    static os::TEntry LookUp(const std::u16string& name);

private:
    TIoResult Open(bool create);
    TIoResult ReadNextRecord(TFilmRecord& buffer);
    TIoResult ReadBlockedRecord(TFilmRecord& buffer);
    bool StillAsWritten(const TFilmRecord& buffer, std::uint64_t offset, std::size_t done) const;
    void DropFile() noexcept;
    void ForgetCache() noexcept;
    bool NameTooLong() const noexcept { return name_.size() > MaxNameLength; }

    TState state_ = TState::Unassigned;
    std::u16string name_;
    // While Open: the named file or, when none is open, the standard input
    // or output in its place, which is read and written in turn and never
    // closed.
    os::TFile file_;
    os::FileHandle standard_ = os::NoFile;
    bool Standard() const noexcept { return !file_.IsOpen(); }
    std::uint64_t position_ = 0;

    // The file's size as this handle last saw it: when it made or emptied
    // the file, each time a load asked, after its own writes. Until it has
    // seen one (opened, and not yet looked at) a write takes the size it
    // finds.
    std::optional<std::uint64_t> seenSize_;

    // Loading reads many records in one call, and asks for the size only
    // when it has passed the whole records the last answer counted. Both are
    // forgotten whenever the file is opened, written or closed, so every
    // load sees the file as it is then.
    std::uint64_t knownRecords_ = 0;
    TFilmRecordReader reader_{os::NoFile};
    std::span<const TFilmRecord> block_;
    std::uint64_t blockFirst_ = 0;
};
