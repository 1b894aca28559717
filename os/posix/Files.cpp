#include "os/Files.h"

#include "os/Faults.h"
#include "text/Utf8.h"

#include "SystemCalls.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace os {

using posix::CodeFor;
using posix::FolderOf;
using posix::Retried;

namespace {

int Fd(FileHandle file) {
    return static_cast<int>(file);
}

// A name with an unpaired surrogate or a NUL would name some other file.
bool ToPath(const std::u16string& name, std::string& path) {
    return ToUtf8(name, path) && path.find('\0') == std::string::npos;
}

bool IsReadOnly(const struct stat& st) {
    // Root may write anything, so the permission bits are read here rather
    // than left to open(); Windows refuses a read-only file to everybody.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int OpenFlags() {
    // O_NOCTTY: a terminal's name must not become our controlling terminal.
    return O_RDWR | O_CLOEXEC | O_NOCTTY;
}

// Answers errno, 0 once the file is open: the callers tell some of the
// system's answers apart before any becomes a code.
int Open(const std::string& path, int flags, TFile& file) {
    const int fd = Retried(TSysCall::Open, [&] { return ::open(path.c_str(), flags, 0666); });
    if (fd < 0)
        return errno;
    file = TFile(fd);
    return 0;
}

TIoResult Status(int fd, struct stat& st) {
    return Retried(TSysCall::Status, [&] { return ::fstat(fd, &st); }) == 0 ? ioOk : CodeFor(errno);
}

// Only a regular file is a film file. Asked by name before opening, since
// opening a device or a pipe already acts on it (a tape rewinds, a reader
// waiting on a pipe is woken); asked again of the open file, which is the
// one that counts. A name that is not there yet is left to the open.
TIoResult RefuseAllButAFile(const std::string& path, bool writing = true) {
    struct stat st;
    if (Retried(TSysCall::Status, [&] { return ::stat(path.c_str(), &st); }) != 0)
        return errno == ENOENT ? ioOk : CodeFor(errno, path);
    return S_ISREG(st.st_mode) && !(writing && IsReadOnly(st)) ? ioOk : ioAccessDenied;
}

// Refuses what is no regular file or is read-only and, when asked, empties
// it; a file refused is closed as the caller lets it go.
TIoResult Accept(TFile& opened, bool empty, TFile& file) {
    const int fd = Fd(opened.Handle());
    struct stat st;
    if (const TIoResult code = Status(fd, st); code != ioOk)
        return code;
    if (!S_ISREG(st.st_mode) || IsReadOnly(st))
        return ioAccessDenied;
    if (empty) {
        if (Retried(TSysCall::Truncate, [&] { return ::ftruncate(fd, 0); }) != 0)
            return CodeFor(errno);
        // Emptied only in the system's memory until forced: a power cut would
        // bring the old films back into a file the user was told is empty, as
        // it would bring back a deleted one.
        if (const TIoResult code = SyncFile(opened.Handle()); code != ioOk)
            return code;
    }
    file = std::move(opened);
    return ioOk;
}

// A pipe, a socket or a terminal holds nothing back to force, and the
// system says so with EINVAL or EROFS. A file says the same when its data
// did not reach the disk (Linux answers EROFS once a failing disk has
// stopped its journal), so what the descriptor is decides, not the error.
bool NothingToForce(int fd, int error) {
    if (error != EINVAL && error != EROFS)
        return false;
    struct stat st;
    return Status(fd, st) == ioOk &&
           (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode));
}

// A new or removed entry is a change to its folder, which reaches the disk
// on its own time unless the folder is forced too. The folder is opened
// before anything changes, so that a failure to open it changes nothing;
// folder stays closed where it cannot be forced (a drop folder, see
// Files.h).
TIoResult OpenFolderOf(const std::string& path, TFile& folder) {
    const std::string name = FolderOf(path);
    const int error = Open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC, folder);
    if (error == 0)
        return ioOk;
    if (error == ENOENT)
        return ioPathNotFound; // the file's folder, not the file, is missing
    return error == EACCES ? ioOk : CodeFor(error, name);
}

// The name as the system takes it, refused unless it is a regular file or
// nothing yet.
TIoResult PathOfAFile(const std::u16string& name, std::string& path) {
    if (!ToPath(name, path))
        return ioPathNotFound;
    return RefuseAllButAFile(path);
}

// Where the symbolic link `path` points, as a name from the current folder.
bool LinkTarget(const std::string& path, std::string& target) {
    char buffer[PATH_MAX];
    const ssize_t n =
        Retried(TSysCall::Lookup, [&] { return ::readlink(path.c_str(), buffer, sizeof buffer); });
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return false;
    target.assign(buffer, static_cast<std::size_t>(n));
    if (target[0] != '/')
        target = FolderOf(path) + "/" + target;
    return true;
}

// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

// Makes the file that `name` names and that is not there yet: at the name
// itself or, for a symbolic link to nothing, where the link leads, which is
// the folder that changes then. Unlike CreateNewFile, it follows the link,
// and the new file counts only once its folder is forced.
TIoResult MakeMissingFile(const std::string& name, TFile& file) {
    std::string path = name;
    for (int links = 0;; ++links) {
        TFile folder;
        if (const TIoResult code = OpenFolderOf(path, folder); code != ioOk)
            return code;
        TFile made;
        // O_EXCL makes nothing at the end of a link: it stops at the link.
        const int error = Open(path, OpenFlags() | O_CREAT | O_EXCL, made);
        if (error == 0) {
            // New, so empty, and ours whatever the umask made of it; but
            // only there for good once its folder says so on the disk.
            if (const TIoResult code = ForceFolder(folder); code != ioOk)
                return code;
            file = std::move(made);
            return ioOk;
        }
        folder.Drop();
        if (error != EEXIST)
            return CodeFor(error, path);
        std::string target;
        if (!LinkTarget(path, target))
            break; // made by someone else meanwhile
        if (links == kMostLinks)
            return CodeFor(ELOOP);
        path = target;
    }
    // Open what is there now, as an existing file.
    TFile opened;
    if (const int error = Open(name, OpenFlags() | O_CREAT, opened); error != 0)
        return CodeFor(error, name);
    return Accept(opened, true, file);
}

} // namespace

TIoResult TFile::Close() noexcept {
    if (!IsOpen())
        return ioOk;
    const int fd = Fd(std::exchange(handle_, NoFile));
    // On Linux the descriptor is gone whatever close() answers, EINTR
    // included, so it is never made again; a failure a test plans for it is
    // reported after the real close for the same reason.
    const int planned = posix::ErrnoFor(PlannedFault(TSysCall::Close));
    int result = ::close(fd);
    if (planned != 0) {
        errno = planned;
        result = -1;
    }
    if (result != 0 && errno != EINTR)
        return CodeFor(errno);
    return ioOk;
}

TIoResult CreateEmptyFile(const std::u16string& name, TFile& file) {
    std::string path;
    if (const TIoResult code = PathOfAFile(name, path); code != ioOk)
        return code;
    TFile opened;
    // An existing file is checked for write permission before it is emptied:
    // O_TRUNC would empty a read-only file when we run as root.
    const int error = Open(path, OpenFlags(), opened);
    if (error == ENOENT)
        return MakeMissingFile(path, file);
    if (error != 0)
        return CodeFor(error, path);
    return Accept(opened, true, file);
}

TIoResult OpenExistingFile(const std::u16string& name, TFile& file) {
    std::string path;
    if (const TIoResult code = PathOfAFile(name, path); code != ioOk)
        return code;
    TFile opened;
    if (const int error = Open(path, OpenFlags(), opened); error != 0)
        return CodeFor(error, path);
    return Accept(opened, false, file);
}

FileHandle StandardInput() {
    return STDIN_FILENO;
}

FileHandle StandardOutput() {
    return STDOUT_FILENO;
}

FileHandle StandardError() {
    return STDERR_FILENO;
}

TIoAnswer<std::size_t> ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    const TIoResult code = posix::Transfer(TSysCall::Read, size, done, [&](std::size_t at, std::size_t count) {
        return ::pread(Fd(file), bytes + at, count, static_cast<off_t>(offset + at));
    });
    return {code, done};
}

TIoAnswer<std::size_t> WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    const TIoResult code = posix::Transfer(TSysCall::Write, size, done, [&](std::size_t at, std::size_t count) {
        return ::pwrite(Fd(file), bytes + at, count, static_cast<off_t>(offset + at));
    });
    return {code, done};
}

TIoAnswer<std::size_t> ReadNext(FileHandle file, void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    const TIoResult code = posix::Transfer(TSysCall::Read, size, done, [&](std::size_t at, std::size_t count) {
        return ::read(Fd(file), bytes + at, count);
    });
    return {code, done};
}

TIoAnswer<std::size_t> WriteNext(FileHandle file, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    const TIoResult code = posix::Transfer(TSysCall::Write, size, done, [&](std::size_t at, std::size_t count) {
        return ::write(Fd(file), bytes + at, count);
    });
    return {code, done};
}

TIoAnswer<std::uint64_t> FileSize(FileHandle file) {
    const TIoAnswer<TFileStatus> status = FileStatus(file);
    return {status.code, status.value.size};
}

TIoAnswer<TFileStatus> FileStatus(FileHandle file) {
    TFileStatus status;
    struct stat st;
    if (const TIoResult code = Status(Fd(file), st); code != ioOk)
        return {code, status};
    if (S_ISREG(st.st_mode))
        status.size = static_cast<std::uint64_t>(st.st_size);
    status.named = st.st_nlink > 0;
    return {ioOk, status};
}

TIoResult SyncFile(FileHandle file) {
    const int fd = Fd(file);
    // fdatasync: the size goes with the data, the times need not.
    if (Retried(TSysCall::Sync, [&] { return ::fdatasync(fd); }) == 0)
        return ioOk;
    const int error = errno;
    return NothingToForce(fd, error) ? ioOk : CodeFor(error);
}

TIoAnswer<std::uint64_t> BytesAfterPosition(FileHandle file) {
    struct stat st;
    if (const TIoResult code = Status(Fd(file), st); code != ioOk)
        return {code, 0};
    if (!S_ISREG(st.st_mode))
        return {ioOk, 0};
    const off_t position = Retried(TSysCall::Seek, [&] { return ::lseek(Fd(file), 0, SEEK_CUR); });
    if (position < 0)
        return {CodeFor(errno), 0};
    if (position < st.st_size)
        return {ioOk, static_cast<std::uint64_t>(st.st_size - position)};
    return {ioOk, 0};
}

TIoResult SetFileSize(FileHandle file, std::uint64_t size) {
    const int done = Retried(TSysCall::Truncate,
                             [&] { return ::ftruncate(Fd(file), static_cast<off_t>(size)); });
    return done == 0 ? ioOk : CodeFor(errno);
}

TIoResult RemoveFile(const std::u16string& name) {
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    // What the name is decides whether it goes, so a failure to tell stops
    // the removal. Windows will not delete a read-only file either; a
    // symbolic link is itself never read-only, and its target stays.
    struct stat st;
    if (Retried(TSysCall::Status, [&] { return ::lstat(path.c_str(), &st); }) != 0)
        return CodeFor(errno, path);
    if (!S_ISLNK(st.st_mode) && (!S_ISREG(st.st_mode) || IsReadOnly(st)))
        return ioAccessDenied;
    TFile folder;
    if (const TIoResult code = OpenFolderOf(path, folder); code != ioOk)
        return code;
    if (Retried(TSysCall::Remove, [&] { return ::unlink(path.c_str()); }) != 0)
        return CodeFor(errno, path);
    // Gone from the folder, but a power cut could still bring it back: the
    // user hears of it rather than being told it is deleted.
    return ForceFolder(folder);
}

TEntry LookUp(const std::u16string& name) {
    std::string path;
    if (!ToPath(name, path))
        return TEntry::InvalidName;
    if (path.empty())
        return TEntry::Missing;
    struct stat st;
    if (Retried(TSysCall::Lookup, [&] { return ::stat(path.c_str(), &st); }) == 0)
        return S_ISDIR(st.st_mode) ? TEntry::Folder : TEntry::File;
    switch (errno) {
    case ENOENT:
        // A symbolic link to nothing is an entry all the same: the name is
        // the link's, and what is done with it is done to the link.
        return Retried(TSysCall::Lookup, [&] { return ::lstat(path.c_str(), &st); }) == 0
                   ? TEntry::File
                   : TEntry::Missing;
    case ENOTDIR:
        return TEntry::Missing;
    case ENAMETOOLONG:
        return TEntry::InvalidName;
    default:
        return TEntry::Unknown;
    }
}

TIoResult WriteText(FileHandle file, std::string_view utf8) {
    // Not stopped by an interrupt: the message that says so must get out.
    std::size_t done = 0;
    return posix::Transfer(
        TSysCall::Write, utf8.size(), done,
        [&](std::size_t at, std::size_t count) {
            return ::write(Fd(file), utf8.data() + at, count);
        },
        false);
}

namespace {

// Opens `path` for reading only and keeps it if `wanted` takes its type.
TIoResult OpenToRead(const std::string& path, int flags, bool (*wanted)(mode_t), TFile& file) {
    TFile opened;
    if (const int error = Open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | flags, opened); error != 0)
        return CodeFor(error, path);
    struct stat st;
    TIoResult code = Status(Fd(opened.Handle()), st);
    if (code == ioOk && !wanted(st.st_mode))
        code = ioAccessDenied;
    if (code != ioOk)
        return code;
    file = std::move(opened);
    return ioOk;
}

} // namespace

TIoResult OpenForReading(const std::u16string& name, TToRead what, TFile& file) {
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    if (what == TToRead::AnyFile)
        return OpenToRead(
            path, 0, [](mode_t mode) { return !S_ISDIR(mode); }, file);
    if (const TIoResult code = RefuseAllButAFile(path, false); code != ioOk)
        return code;
    // Should a pipe take the name's place meanwhile, O_NONBLOCK keeps the
    // open from waiting for its writer; a regular file reads the same.
    return OpenToRead(
        path, O_NONBLOCK, [](mode_t mode) { return S_ISREG(mode); }, file);
}

namespace {

TFileIdentity IdentityIn(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

TIoAnswer<TFileIdentity> IdentityOf(FileHandle file) {
    struct stat st;
    if (const TIoResult code = Status(Fd(file), st); code != ioOk)
        return {code, {}};
    return {ioOk, IdentityIn(st)};
}

TIoAnswer<TFileIdentity> IdentityOf(const std::u16string& name) {
    std::string path;
    if (!ToPath(name, path))
        return {ioPathNotFound, {}};
    struct stat st;
    if (Retried(TSysCall::Lookup, [&] { return ::stat(path.c_str(), &st); }) != 0)
        return {CodeFor(errno, path), {}};
    return {ioOk, IdentityIn(st)};
}

TIoResult CreateNewFile(const std::u16string& name, TFile& file) {
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    if (const int error = Open(path, OpenFlags() | O_CREAT | O_EXCL, file); error != 0)
        return error == EEXIST ? ioFileExists : CodeFor(error, path);
    return ioOk;
}

namespace {

// rename() takes the place of whatever has the name; a link cannot, and so
// puts a file into place only where nothing is. Linux can do the same in
// one rename where the file system allows it. Answers errno, 0 when done.
int RenameWithoutReplacing(const std::string& from, const std::string& to, bool& placed) {
#ifdef RENAME_NOREPLACE
    if (Retried(TSysCall::Rename, [&] {
            return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        }) == 0) {
        placed = true;
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    if (Retried(TSysCall::Rename, [&] { return ::link(from.c_str(), to.c_str()); }) != 0)
        return errno;
    // Both names now lead to the file, which is in place whatever becomes
    // of the temporary name.
    placed = true;
    if (Retried(TSysCall::Remove, [&] { return ::unlink(from.c_str()); }) != 0)
        return errno;
    return 0;
}

} // namespace

// Whether the file is under `to` is told as soon as the system has put it
// there, whatever fails after.
static TIoResult Move(const std::u16string& from, const std::u16string& to, bool replace,
                      bool& placed) {
    placed = false;
    std::string fromPath, toPath;
    if (!ToPath(from, fromPath) || !ToPath(to, toPath))
        return ioPathNotFound;
    int error = 0;
    if (replace) {
        if (Retried(TSysCall::Rename, [&] { return ::rename(fromPath.c_str(), toPath.c_str()); }) !=
            0)
            error = errno;
        else
            placed = true;
    } else {
        error = RenameWithoutReplacing(fromPath, toPath, placed);
    }
    if (error == EEXIST && !placed)
        return ioFileExists;
    // The temporary name's own failure, once the file is in place.
    return error == 0 ? ioOk : CodeFor(error, placed ? fromPath : toPath);
}

TIoAnswer<bool> MoveIntoPlace(const std::u16string& from, const std::u16string& to, bool replace) {
    bool placed = false;
    const TIoResult code = Move(from, to, replace, placed);
    return {code, placed};
}

TIoResult OpenFolderFor(const std::u16string& name, TFile& folder) {
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    return OpenFolderOf(path, folder);
}

TIoResult ForceFolder(TFile& folder) {
    if (!folder.IsOpen())
        return ioOk;
    TIoResult code = ioOk;
    if (Retried(TSysCall::SyncFolder, [&] { return ::fsync(Fd(folder.Handle())); }) != 0)
        code = CodeFor(errno);
    const TIoResult closed = folder.Close();
    return code != ioOk ? code : closed;
}

bool NameLengthFits(const std::u16string& name) {
    const std::size_t slash = name.rfind(u'/');
    const std::u16string_view last =
        std::u16string_view(name).substr(slash == std::u16string::npos ? 0 : slash + 1);
    std::string bytes;
    // A name that is no UTF-8 is refused by the system whatever its length.
    return !ToUtf8(last, bytes) || bytes.size() <= NAME_MAX;
}

TIoResult WhyRefused(const std::u16string& name) {
    std::string path;
    struct stat st;
    if (!ToPath(name, path) ||
        Retried(TSysCall::Status, [&] { return ::stat(path.c_str(), &st); }) != 0)
        return ioAccessDenied;
    if (S_ISDIR(st.st_mode))
        return ioIsFolder;
    if (!S_ISREG(st.st_mode))
        return ioIsDevice;
    // No POSIX system keeps a file from being written while it is open, so
    // in use is never why.
    return IsReadOnly(st) ? ioReadOnlyFile : ioAccessDenied;
}

TIoResult WhyStreamFailed(FileHandle stream, TIoResult code) {
    if (code != ioLockViolation || stream == NoFile)
        return code;
    const int flags = ::fcntl(Fd(stream), F_GETFL);
    return flags != -1 && (flags & O_NONBLOCK) != 0 ? ioWouldBlock : code;
}

} // namespace os
