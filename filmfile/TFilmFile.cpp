#include "filmfile/TFilmFile.h"

#include "filmfile/FilmDecoding.h"

#include <algorithm>
#include <cstring>
#include <utility>

TFilmFile::~TFilmFile() {
    DropFile();
}

void TFilmFile::ForgetCache() noexcept {
    knownRecords_ = 0;
    blockFirst_ = 0;
    block_ = {};
}

// Closes quietly: the file is being let go of, and nothing that could fail
// here is the user's concern.
void TFilmFile::DropFile() noexcept {
    file_.Drop();
    if (state_ == TState::Open)
        state_ = TState::Closed;
    standard_ = os::NoFile;
    position_ = 0;
    seenSize_.reset();
    ForgetCache();
}

void TFilmFile::BindName(std::u16string name) {
    DropFile();
    name_ = std::move(name);
    state_ = TState::Closed;
}

TIoResult TFilmFile::CreateEmpty() {
    return Open(true);
}

TIoResult TFilmFile::OpenExisting() {
    return Open(false);
}

TIoResult TFilmFile::Open(bool create) {
    if (state_ == TState::Unassigned)
        return ioNotAssigned;
    DropFile();
    if (NameTooLong())
        return ioPathNotFound;
    if (name_.empty()) {
        standard_ = create ? os::StandardOutput() : os::StandardInput();
        state_ = TState::Open;
        return ioOk;
    }
    if (const TIoResult code =
            create ? os::CreateEmptyFile(name_, file_) : os::OpenExistingFile(name_, file_);
        code != ioOk)
        return code;
    state_ = TState::Open;
    reader_ = TFilmRecordReader(file_.Handle());
    if (create)
        seenSize_ = 0;
    return ioOk;
}

TIoResult TFilmFile::ReadRecord(TFilmRecord& buffer) {
    if (state_ != TState::Open)
        return ioNotOpenForInput;
    return Standard() ? ReadNextRecord(buffer) : ReadBlockedRecord(buffer);
}

TIoAnswer<std::size_t> TFilmFile::ReadRecords(TFilmRecord* records, std::size_t count) {
    if (state_ != TState::Open)
        return {ioNotOpenForInput, 0};
    if (Standard()) {
        // A record at a time, as a pipe may give part of one.
        std::size_t read = 0;
        for (; read < count; ++read)
            if (const TIoResult code = ReadNextRecord(records[read]); code != ioOk)
                return {code, read};
        return {ioOk, read};
    }
    reader_.Seek(position_);
    std::size_t read = 0;
    const TIoResult code = reader_.ReadInto(std::span<TFilmRecord>(records, count), read);
    // The whole records that came before a failure are good, as with a block.
    position_ += read;
    if (read < count)
        return {code != ioOk ? code : ioReadBeyondEnd, read};
    return {ioOk, read};
}

// A record that cannot be read whole leaves the buffer as it was: half of
// one film over half of another is no film at all.
TIoResult TFilmFile::ReadNextRecord(TFilmRecord& buffer) {
    TFilmRecord record;
    const auto [code, done] = os::ReadNext(standard_, record.Bytes(), FilmRecordSize);
    if (code != ioOk)
        return code;
    if (done < FilmRecordSize)
        return ioReadBeyondEnd;
    buffer = record;
    ++position_;
    return ioOk;
}

TIoResult TFilmFile::ReadBlockedRecord(TFilmRecord& buffer) {
    if (position_ < blockFirst_ || position_ >= blockFirst_ + block_.size()) {
        reader_.Seek(position_);
        blockFirst_ = position_;
        // The whole records that came before a failure are good; the read
        // after them meets the failure again and reports it then.
        const TIoResult code = reader_.Next(block_);
        if (block_.empty())
            return code != ioOk ? code : ioReadBeyondEnd;
    }
    buffer = block_[position_ - blockFirst_];
    ++position_;
    return ioOk;
}

TIoResult TFilmFile::WriteRecord(const TFilmRecord& buffer) {
    if (state_ != TState::Open)
        return ioNotOpenForOutput;
    ForgetCache();
    if (Standard()) {
        TIoResult code = os::WriteNext(standard_, buffer.Bytes(), FilmRecordSize).code;
        if (code == ioOk)
            code = os::SyncFile(standard_);
        if (code != ioOk)
            return code;
        ++position_;
        return ioOk;
    }
    // The file is shared and nothing is locked: another program may have
    // deleted it, added films to it or emptied it since this handle looked.
    // A record written then would go where nobody can read it, over a film
    // that was never loaded, or after a gap of zero bytes; so nothing is
    // written, and the file is let go of, so that the user opens it afresh.
    // A change made between this look and the write below still goes
    // unseen: short of a lock, that window cannot be closed.
    std::uint64_t sizeBefore = 0;
    if (const TIoResult code = StillAsSeen(file_.Handle(), seenSize_, &sizeBefore); code != ioOk) {
        if (code == ioFileChanged)
            DropFile();
        return code;
    }
    // A film file is whole records: a write that fails part of the way must
    // not leave the start of a record behind it, so the size it had
    // (sizeBefore) is kept to go back to.
    const std::uint64_t offset = position_ * FilmRecordSize;
    const TIoAnswer<std::size_t> written =
        os::WriteAt(file_.Handle(), offset, buffer.Bytes(), FilmRecordSize);
    const std::size_t done = written.value;
    TIoResult code = written.code;
    // Until it is on the disk, a power cut loses the record: the user must
    // not be told it is written before then.
    if (code == ioOk)
        code = os::SyncFile(file_.Handle());
    if (code != ioOk) {
        // Bytes written over an existing record cannot be taken back; bytes
        // that lengthened the file can, and the failure that is shown is the
        // write's whatever becomes of that.
        const std::uint64_t end = offset + done;
        std::uint64_t sizeNow = std::max(sizeBefore, end);
        if (end > sizeBefore && StillAsWritten(buffer, offset, done) &&
            os::SetFileSize(file_.Handle(), sizeBefore) == ioOk)
            sizeNow = sizeBefore;
        seenSize_ = sizeNow;
        return code;
    }
    seenSize_ = std::max(sizeBefore, offset + FilmRecordSize);
    ++position_;
    return ioOk;
}

// Between the write and now another program may have loaded the file,
// added a film of its own and forced it, or emptied the file and written
// one: cutting the file back then would take that film away. Only a file
// that still has a name, ends where this write left it, and holds the bytes
// it wrote there is this write's alone to cut.
bool TFilmFile::StillAsWritten(const TFilmRecord& buffer, std::uint64_t offset,
                               std::size_t done) const {
    if (StillAsSeen(file_.Handle(), offset + done) != ioOk)
        return false;
    TFilmRecord there;
    return os::ReadAt(file_.Handle(), offset, there.Bytes(), done) == TIoAnswer<std::size_t>{ioOk, done} &&
           std::memcmp(there.Bytes(), buffer.Bytes(), done) == 0;
}

TIoAnswer<bool> TFilmFile::AtEnd() {
    if (state_ != TState::Open)
        return {ioNotOpenForInput, true};
    if (Standard()) {
        // A terminal or a pipe counts as empty, so a load never waits for
        // input that may never come.
        const auto [code, bytes] = os::BytesAfterPosition(standard_);
        if (code != ioOk)
            return {code, true};
        // Counted as a file's are, so that a load weighs a redirected file
        // against memory too.
        knownRecords_ = position_ + WholeRecords(bytes);
        return {ioOk, bytes < FilmRecordSize};
    }
    if (position_ < knownRecords_)
        return {ioOk, false};
    const auto [code, size] = os::FileSize(file_.Handle());
    if (code != ioOk)
        return {code, true};
    knownRecords_ = WholeRecords(size);
    seenSize_ = size;
    return {ioOk, position_ >= knownRecords_};
}

TIoResult TFilmFile::CloseRecordFile() {
    if (state_ != TState::Open)
        return ioNotOpenForInput;
    // The close this command asked for, whose failure the user hears of;
    // the rest is letting go, as any drop does.
    const TIoResult code = file_.Close();
    DropFile();
    return code;
}

TIoResult TFilmFile::DeleteNamed() {
    if (state_ == TState::Unassigned)
        return ioNotAssigned;
    if (NameTooLong())
        return ioPathNotFound;
    return os::RemoveFile(name_);
}

os::TEntry TFilmFile::LookUp(const std::u16string& name) {
    if (name.size() > MaxNameLength)
        return os::TEntry::InvalidName;
    return os::LookUp(name);
}
