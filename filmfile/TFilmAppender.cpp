#include "filmfile/TFilmAppender.h"

#include "filmfile/TFilmRecordReader.h"
#include "os/TIoResult.h"

#include <utility>

TFilmAppender::~TFilmAppender() {
    Abandon();
}

TIoResult TFilmAppender::Open(const std::u16string& name) {
    Abandon();
    os::TFile file;
    if (const TIoResult code = os::OpenExistingFile(name, file); code != ioOk)
        return code;
    const TIoAnswer<std::uint64_t> size = os::FileSize(file.Handle());
    if (size.code != ioOk)
        return size.code;
    file_ = std::move(file);
    original_ = size.value;
    added_ = 0;
    checked_ = false;
    return ioOk;
}

TIoResult TFilmAppender::Append(const void* data, std::size_t size) {
    if (!file_.IsOpen())
        return ioNotOpenForOutput;
    if (!checked_) {
        if (const TIoResult code = StillAsSeen(file_.Handle(), original_); code != ioOk)
            return code;
        checked_ = true;
    }
    const auto [code, done] = os::WriteAt(file_.Handle(), original_ + added_, data, size);
    added_ += done;
    return code;
}

TIoResult TFilmAppender::Commit() {
    if (!file_.IsOpen())
        return ioNotOpenForOutput;
    if (const TIoResult code = os::SyncFile(file_.Handle()); code != ioOk) {
        Abandon();
        return code;
    }
    // On the disk: the films are added, and nothing is taken back any more.
    // A close that fails now has nothing left to lose, so it is no failure
    // of the append.
    added_ = 0;
    file_.Drop();
    return ioOk;
}

// Only what this handle added goes: if the file is no longer exactly that
// long, another program has written to it meanwhile, and cutting could take
// its films away, so it is left as it is; a file deleted meanwhile is
// nobody's to read. A cut that cannot be forced is
// the best that can be done for a file whose write has failed already.
void TFilmAppender::CutBack() noexcept {
    if (added_ == 0)
        return;
    if (StillAsSeen(file_.Handle(), original_ + added_) != ioOk)
        return;
    if (os::SetFileSize(file_.Handle(), original_) == ioOk)
        static_cast<void>(os::SyncFile(file_.Handle()));
    added_ = 0;
}

void TFilmAppender::Abandon() noexcept {
    if (!file_.IsOpen())
        return;
    CutBack();
    file_.Drop();
}
