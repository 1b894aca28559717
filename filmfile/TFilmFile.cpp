#include "filmfile/TFilmFile.h"

#include "filmfile/FilmDecoding.h"

#include <cstring>

namespace {

// Result codes the handle sets itself, whatever the system.
constexpr int kNotAssigned = 102;
constexpr int kNotOpenForInput = 103;
constexpr int kNotOpenForOutput = 5;
constexpr int kReadPastEnd = 100;
constexpr int kDiskFull = 101;
constexpr int kInvalidName = 3;

// 2048 records, 136 KiB: large enough that a load of a million films makes
// a few hundred reads, small enough to cost nothing for a small file.
constexpr std::size_t kBlockRecords = 2048;

} // namespace

TFilmFile::~TFilmFile() {
    DropFile();
}

int TFilmFile::TakeIoResult() noexcept {
    const int code = ioResult_;
    ioResult_ = 0;
    return code;
}

void TFilmFile::Fail(int code) noexcept {
    if (code != 0)
        ioResult_ = code;
}

void TFilmFile::ForgetCache() noexcept {
    knownRecords_ = 0;
    blockFirst_ = 0;
    blockRecords_ = 0;
}

// Closes quietly: the file is being let go of, and nothing that could fail
// here is the user's concern.
void TFilmFile::DropFile() noexcept {
    if (state_ == TState::Open && !standard_)
        os::CloseFile(handle_);
    if (state_ == TState::Open)
        state_ = TState::Closed;
    handle_ = os::NoFile;
    standard_ = false;
    position_ = 0;
    ForgetCache();
}

void TFilmFile::BindName(std::u16string name) {
    DropFile();
    name_ = std::move(name);
    state_ = TState::Closed;
}

void TFilmFile::CreateEmpty() {
    Open(true);
}

void TFilmFile::OpenExisting() {
    Open(false);
}

void TFilmFile::Open(bool create) {
    if (state_ == TState::Unassigned) {
        Fail(kNotAssigned);
        return;
    }
    DropFile();
    if (NameTooLong()) {
        Fail(kInvalidName);
        return;
    }
    if (name_.empty()) {
        handle_ = create ? os::StandardOutput() : os::StandardInput();
        standard_ = true;
        state_ = TState::Open;
        return;
    }
    os::FileHandle handle = os::NoFile;
    const int code =
        create ? os::CreateEmptyFile(name_, handle) : os::OpenExistingFile(name_, handle);
    if (code != 0) {
        Fail(code);
        return;
    }
    handle_ = handle;
    state_ = TState::Open;
}

void TFilmFile::ReadRecord(TFilmRecord& buffer) {
    if (state_ != TState::Open) {
        Fail(kNotOpenForInput);
        return;
    }
    // A record that cannot be read whole leaves the buffer as it was: half
    // of one film over half of another is no film at all.
    if (standard_) {
        TFilmRecord record;
        std::size_t done = 0;
        if (const int code = os::ReadNext(handle_, record.Bytes(), FilmRecordSize, done)) {
            Fail(code);
            return;
        }
        if (done < FilmRecordSize) {
            Fail(kReadPastEnd);
            return;
        }
        buffer = record;
        ++position_;
        return;
    }
    if (position_ < blockFirst_ || position_ >= blockFirst_ + blockRecords_) {
        block_.resize(kBlockRecords * FilmRecordSize);
        blockRecords_ = 0;
        std::size_t done = 0;
        if (const int code = os::ReadAt(handle_, position_ * FilmRecordSize, block_.data(),
                                        block_.size(), done)) {
            Fail(code);
            return;
        }
        blockFirst_ = position_;
        blockRecords_ = done / FilmRecordSize;
        if (blockRecords_ == 0) {
            Fail(kReadPastEnd);
            return;
        }
    }
    std::memcpy(buffer.Bytes(), block_.data() + (position_ - blockFirst_) * FilmRecordSize,
                FilmRecordSize);
    ++position_;
}

void TFilmFile::WriteRecord(const TFilmRecord& buffer) {
    if (state_ != TState::Open) {
        Fail(kNotOpenForOutput);
        return;
    }
    std::size_t done = 0;
    const int code = standard_ ? os::WriteNext(handle_, buffer.Bytes(), FilmRecordSize, done)
                               : os::WriteAt(handle_, position_ * FilmRecordSize, buffer.Bytes(),
                                             FilmRecordSize, done);
    ForgetCache();
    if (code != 0) {
        Fail(code);
        return;
    }
    if (done < FilmRecordSize) {
        Fail(kDiskFull);
        return;
    }
    ++position_;
}

bool TFilmFile::AtEnd() {
    if (state_ != TState::Open) {
        Fail(kNotOpenForInput);
        return true;
    }
    if (standard_) {
        // A terminal or a pipe counts as empty, so a load never waits for
        // input that may never come.
        std::uint64_t bytes = 0;
        if (const int code = os::BytesAfterPosition(handle_, bytes)) {
            Fail(code);
            return true;
        }
        return bytes < FilmRecordSize;
    }
    if (position_ < knownRecords_)
        return false;
    std::uint64_t size = 0;
    if (const int code = os::FileSize(handle_, size)) {
        Fail(code);
        return true;
    }
    knownRecords_ = WholeRecords(size);
    return position_ >= knownRecords_;
}

void TFilmFile::CloseRecordFile() {
    if (state_ != TState::Open) {
        Fail(kNotOpenForInput);
        return;
    }
    const int code = standard_ ? 0 : os::CloseFile(handle_);
    handle_ = os::NoFile;
    standard_ = false;
    position_ = 0;
    ForgetCache();
    state_ = TState::Closed;
    Fail(code);
}

void TFilmFile::DeleteNamed() {
    if (state_ == TState::Unassigned) {
        Fail(kNotAssigned);
        return;
    }
    if (NameTooLong()) {
        Fail(kInvalidName);
        return;
    }
    Fail(os::RemoveFile(name_));
}

bool TFilmFile::ExistsAsFile(const std::u16string& name) {
    return !name.empty() && name.size() <= MaxNameLength && os::IsExistingFile(name);
}
