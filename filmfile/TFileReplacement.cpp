#include "filmfile/TFileReplacement.h"

#include "filmfile/TIoResult.h"

#include <string>

namespace {

// Another run writing the same target at the same time takes the next one.
constexpr int kMostTemporaryNames = 100;

std::u16string TemporaryNameFor(const std::u16string& target, int n) {
    const std::string number = std::to_string(n);
    return target + u"." + std::u16string(number.begin(), number.end()) + u".tmp";
}

} // namespace

TFileReplacement::~TFileReplacement() {
    Abandon();
}

int TFileReplacement::Begin(const std::u16string& target) {
    Abandon();
    target_ = target;
    size_ = 0;
    placed_ = false;
    leftBehind_.clear();
    if (const int code = os::OpenFolderFor(target, folder_))
        return code;
    for (int n = 1; n <= kMostTemporaryNames; ++n) {
        const std::u16string name = TemporaryNameFor(target, n);
        os::FileHandle handle = os::NoFile;
        const int code = os::CreateNewFile(name, handle);
        if (code == ioFileExists)
            continue;
        if (code != 0)
            return code;
        temporary_ = name;
        handle_ = handle;
        open_ = true;
        return 0;
    }
    return ioFileExists;
}

int TFileReplacement::Write(const void* data, std::size_t size) {
    if (!open_)
        return ioNotOpenForOutput;
    std::size_t done = 0;
    int code = os::WriteAt(handle_, size_, data, size, done);
    size_ += done;
    if (code == 0 && done < size)
        code = ioDiskFull;
    return code;
}

int TFileReplacement::Commit(bool replace) {
    if (!open_)
        return ioNotOpenForOutput;
    // Renamed before it is on the disk, a power cut could leave the target's
    // name on a file of nothing.
    int code = os::SyncFile(handle_);
    // Windows renames no file that is open, and the handle is done with.
    const int closed = os::CloseFile(handle_);
    handle_ = os::NoFile;
    open_ = false;
    if (code == 0)
        code = closed;
    if (code == 0)
        code = os::MoveIntoPlace(temporary_, target_, replace, placed_);
    if (code != 0 && !placed_) {
        Abandon();
        return code;
    }
    // In place, and only a second name of it may be left: asked once more,
    // since the file is safe under its own name whatever becomes of that.
    if (code != 0 && os::RemoveFile(temporary_) == 0)
        code = 0;
    if (code != 0)
        leftBehind_ = temporary_;
    temporary_.clear();
    const os::FileHandle folder = folder_;
    folder_ = os::NoFile;
    const int forced = os::ForceOpenedFolder(folder);
    return code != 0 ? code : forced;
}

void TFileReplacement::Abandon() noexcept {
    if (open_)
        os::CloseFile(handle_);
    handle_ = os::NoFile;
    open_ = false;
    if (!temporary_.empty())
        os::RemoveFile(temporary_);
    temporary_.clear();
    if (folder_ != os::NoFile)
        os::CloseOpenedFolder(folder_);
    folder_ = os::NoFile;
}
