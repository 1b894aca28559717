#include "filmfile/TFileReplacement.h"

#include "os/TIoResult.h"

#include <string>

namespace {

// Another run writing the same target at the same time takes the next one.
constexpr int kMostTemporaryNames = 100;

bool IsFirstHalf(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

std::u16string TemporaryNameFor(const std::u16string& target, int n) {
    const std::string number = std::to_string(n);
    // Appended rather than added up, which GCC's -O2 for Windows takes for
    // an overlapping copy.
    std::u16string suffix(1, u'.');
    suffix.append(number.begin(), number.end());
    suffix += u".tmp";
    return NameBeside(target, suffix);
}

} // namespace

std::u16string NameBeside(const std::u16string& target, std::u16string_view suffix) {
    // Not cut past the last separator of either kind: a POSIX name holding
    // a backslash is only cut less, and one that still does not fit is left
    // for the system to refuse.
    const std::size_t separator = target.find_last_of(u"/\\");
    const std::size_t nameStart = separator == std::u16string::npos ? 0 : separator + 1;
    std::u16string name = target;
    while (!os::NameLengthFits(name + std::u16string(suffix)) && name.size() > nameStart + 1) {
        name.pop_back();
        // Half of a pair is no character.
        if (IsFirstHalf(name.back()))
            name.pop_back();
    }
    return name + std::u16string(suffix);
}

TFileReplacement::~TFileReplacement() {
    Abandon();
}

TIoResult TFileReplacement::Begin(const std::u16string& target) {
    Abandon();
    target_ = target;
    size_ = 0;
    placed_ = false;
    leftBehind_.clear();
    if (const TIoResult code = os::OpenFolderFor(target, folder_); code != ioOk)
        return code;
    for (int n = 1; n <= kMostTemporaryNames; ++n) {
        const std::u16string name = TemporaryNameFor(target, n);
        const TIoResult code = os::CreateNewFile(name, file_);
        if (code == ioFileExists)
            continue;
        if (code != ioOk)
            return code;
        temporary_ = name;
        return ioOk;
    }
    return ioFileExists;
}

TIoResult TFileReplacement::Write(const void* data, std::size_t size) {
    if (!file_.IsOpen())
        return ioNotOpenForOutput;
    const auto [code, done] = os::WriteAt(file_.Handle(), size_, data, size);
    size_ += done;
    return code;
}

TIoResult TFileReplacement::Commit(bool replace) {
    if (!file_.IsOpen())
        return ioNotOpenForOutput;
    // Renamed before it is on the disk, a power cut could leave the target's
    // name on a file of nothing.
    TIoResult code = os::SyncFile(file_.Handle());
    // Windows renames no file that is open, and the handle is done with.
    const TIoResult closed = file_.Close();
    if (code == ioOk)
        code = closed;
    if (code == ioOk) {
        const TIoAnswer<bool> moved = os::MoveIntoPlace(temporary_, target_, replace);
        code = moved.code;
        placed_ = moved.value;
    }
    if (code != ioOk && !placed_) {
        Abandon();
        return code;
    }
    // In place, and only a second name of it may be left: asked once more,
    // since the file is safe under its own name whatever becomes of that.
    if (code != ioOk && os::RemoveFile(temporary_) == ioOk)
        code = ioOk;
    if (code != ioOk)
        leftBehind_ = temporary_;
    temporary_.clear();
    const TIoResult forced = os::ForceFolder(folder_);
    return code != ioOk ? code : forced;
}

void TFileReplacement::Abandon() noexcept {
    file_.Drop();
    // A temporary name that cannot be removed stays behind, as it does after
    // a process that was killed: there is no more to be done for it here.
    if (!temporary_.empty())
        static_cast<void>(os::RemoveFile(temporary_));
    temporary_.clear();
    folder_.Drop();
}
