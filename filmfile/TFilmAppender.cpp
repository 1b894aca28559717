#include "filmfile/TFilmAppender.h"

#include "filmfile/TIoResult.h"

TFilmAppender::~TFilmAppender() {
    Abandon();
}

int TFilmAppender::Open(const std::u16string& name) {
    Abandon();
    os::FileHandle handle = os::NoFile;
    if (const int code = os::OpenExistingFile(name, handle))
        return code;
    std::uint64_t size = 0;
    if (const int code = os::FileSize(handle, size)) {
        os::CloseFile(handle);
        return code;
    }
    handle_ = handle;
    open_ = true;
    original_ = size;
    added_ = 0;
    checked_ = false;
    return 0;
}

int TFilmAppender::Append(const void* data, std::size_t size) {
    if (!open_)
        return ioNotOpenForOutput;
    if (!checked_) {
        os::TFileStatus now;
        if (const int code = os::FileStatus(handle_, now))
            return code;
        if (!now.named || now.size != original_)
            return ioFileChanged;
        checked_ = true;
    }
    std::size_t done = 0;
    int code = os::WriteAt(handle_, original_ + added_, data, size, done);
    added_ += done;
    if (code == 0 && done < size)
        code = ioDiskFull;
    return code;
}

int TFilmAppender::Commit() {
    if (!open_)
        return ioNotOpenForOutput;
    if (const int code = os::SyncFile(handle_)) {
        Abandon();
        return code;
    }
    // On the disk: the films are added, and nothing is taken back any more.
    // A close that fails now has nothing left to lose, so it is no failure
    // of the append.
    added_ = 0;
    os::CloseFile(handle_);
    handle_ = os::NoFile;
    open_ = false;
    return 0;
}

// Only what this handle added goes: if the file is no longer exactly that
// long, another program has written to it meanwhile, and cutting could take
// its films away, so it is left as it is.
void TFilmAppender::CutBack() noexcept {
    if (added_ == 0)
        return;
    os::TFileStatus now;
    if (os::FileStatus(handle_, now) != 0 || now.size != original_ + added_)
        return;
    if (os::SetFileSize(handle_, original_) == 0)
        os::SyncFile(handle_);
    added_ = 0;
}

void TFilmAppender::Abandon() noexcept {
    if (!open_)
        return;
    CutBack();
    os::CloseFile(handle_);
    handle_ = os::NoFile;
    open_ = false;
}
