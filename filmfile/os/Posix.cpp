#include "filmfile/os/Os.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <cerrno>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filmfile/Utf8.h"

namespace os {

// ---- The process ----

void StartUp() {
    std::signal(SIGPIPE, SIG_IGN);
}

namespace {

// The kernel's own estimate of what can be had without swapping, page cache
// that it would give back included; 0 where there is none to read.
std::uint64_t KernelAvailableMemory() {
    std::FILE* info = std::fopen("/proc/meminfo", "re");
    if (!info)
        return 0;
    unsigned long long kib = 0;
    char line[256];
    while (std::fgets(line, sizeof line, info))
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1)
            break;
    std::fclose(info);
    return static_cast<std::uint64_t>(kib) * 1024;
}

// The address space in use now, for a process with a limit on it.
std::uint64_t AddressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm)
        return 0;
    unsigned long long pages = 0;
    if (std::fscanf(statm, "%llu", &pages) != 1)
        pages = 0;
    std::fclose(statm);
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

std::uint64_t AvailableMemory() {
    std::uint64_t available = KernelAvailableMemory();
    if (available == 0) {
        const long pages = ::sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            available = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    }
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t cap = limit.rlim_cur;
        const std::uint64_t used = AddressSpaceInUse();
        const std::uint64_t left = cap > used ? cap - used : 0;
        if (available == 0 || left < available)
            available = left;
    }
    if (const std::uint64_t cap = MemoryCap(); cap != 0 && (available == 0 || cap < available))
        available = cap;
    return available;
}

// ---- Code page ----

unsigned SystemAnsiCodePage() {
    // POSIX has no ANSI code page, and the locale is not one: the program
    // reads no environment, so the caller picks the code page itself.
    return 0;
}

void FillCodePageTable(unsigned codePage, char16_t (&table)[256]) {
    const std::string name = "CP" + std::to_string(codePage);
    // Big-endian by name, so the result is put together the same way on
    // any host, and no byte-order mark is written.
    iconv_t cd = iconv_open("UTF-16BE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return; // unknown code page or no converters installed: table stays

    for (unsigned byte = 0; byte < 256; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[4] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh start per byte
        const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // glibc refuses the holes of a code page (1251's byte 0x98) with
        // EILSEQ; anything but exactly one UTF-16 unit is left to the caller.
        if (done == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft != sizeof out - 2)
            continue;
        table[byte] = static_cast<char16_t>(out[0] << 8 | out[1]);
    }
    iconv_close(cd);
}

// ---- Files ----

namespace {

// A name with an unpaired surrogate or a NUL would name some other file.
bool ToPath(const std::u16string& name, std::string& path) {
    return ToUtf8(name, path) && path.find('\0') == std::string::npos;
}

int ErrnoFor(TSysFault fault) {
    switch (fault) {
    case TSysFault::None:
    case TSysFault::Short:
        return 0;
    case TSysFault::Interrupted:
        return EINTR;
    case TSysFault::DeviceError:
        return EIO;
    case TSysFault::DiskFull:
        return ENOSPC;
    case TSysFault::WouldBlock:
        return EAGAIN;
    case TSysFault::AccessDenied:
        return EACCES;
    case TSysFault::TooManyFiles:
        return EMFILE;
    case TSysFault::ReadOnlyDisk:
        return EROFS;
    case TSysFault::InvalidArgument:
        return EINVAL;
    case TSysFault::StaleFile:
#ifdef ESTALE
        return ESTALE;
#else
        return EIO;
#endif
    case TSysFault::Unlisted:
        return EBADMSG;
    }
    return 0;
}

// The system call, unless a test's fault plan has it fail: every call below
// goes through here, so that a test can make any of them fail.
template <typename Call> auto Sys(TSysCall kind, Call call) -> decltype(call()) {
    if (const int error = ErrnoFor(PlannedFault(kind))) {
        errno = error;
        return static_cast<decltype(call())>(-1);
    }
    return call();
}

// Set by the tool's interrupt handler (FailOnInterrupt), never by the window.
volatile std::sig_atomic_t interrupted = 0;

// The same, made again for as long as a signal interrupts it, unless the
// signal was the user's interrupt: the call then fails with EINTR.
template <typename Call> auto Retried(TSysCall kind, Call call) -> decltype(call()) {
    for (;;) {
        const auto result = Sys(kind, call);
        if (!(result == -1 && errno == EINTR) || interrupted)
            return result;
    }
}

// ENOENT says nothing about which part of the name is missing; Windows
// tells a missing file from a missing folder, and so do we.
int MissingCode(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ioFileNotFound; // the current folder is there
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    const bool isFolder =
        Retried(TSysCall::Status, [&] { return ::stat(folder.c_str(), &st); }) == 0 &&
        S_ISDIR(st.st_mode);
    return isFolder ? ioFileNotFound : ioPathNotFound;
}

// errno is never passed on as it is: its numbers differ from the film-file
// codes and some collide with them (EIO is 5, ENETUNREACH 101).
int CodeFor(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        return MissingCode(path);
    case EINTR: // only ever seen after the user's interrupt, see Retried
        return ioInterrupted;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ioPathNotFound;
    case EMFILE:
    case ENFILE:
        return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ENXIO:
    case ENODEV:
        return ioAccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return ioDiskFull;
    case EBADF:
        return ioInvalidHandle;
    case ENOMEM:
        return ioNotEnoughMemory;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return ioLockViolation;
    case EINVAL:
        return ioInvalidParameter;
    case EPIPE:
        return ioBrokenPipe;
    case EIO:
        return ioDeviceFailure;
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTUNREACH:
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
#ifdef ESTALE
    case ESTALE:
#endif
        return ioNetworkFailure;
    default:
        return ioGeneralFailure;
    }
}

int CodeFor(int error) {
    return CodeFor(error, std::string());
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

int Open(const std::string& path, int flags, int& fd) {
    fd = Retried(TSysCall::Open, [&] { return ::open(path.c_str(), flags, 0666); });
    return fd < 0 ? errno : 0;
}

int Close(int fd) {
    // On Linux the descriptor is gone whatever close() answers, EINTR
    // included, so it is never made again; a failure a test plans for it is
    // reported after the real close for the same reason.
    const int planned = ErrnoFor(PlannedFault(TSysCall::Close));
    int result = ::close(fd);
    if (planned != 0) {
        errno = planned;
        result = -1;
    }
    if (result != 0 && errno != EINTR)
        return CodeFor(errno);
    return 0;
}

int Status(int fd, struct stat& st) {
    return Retried(TSysCall::Status, [&] { return ::fstat(fd, &st); }) == 0 ? 0 : CodeFor(errno);
}

// Only a regular file is a film file. Asked by name before opening, since
// opening a device or a pipe already acts on it (a tape rewinds, a reader
// waiting on a pipe is woken); asked again of the open file, which is the
// one that counts. A name that is not there yet is left to the open.
int RefuseAllButAFile(const std::string& path, bool writing = true) {
    struct stat st;
    if (Retried(TSysCall::Status, [&] { return ::stat(path.c_str(), &st); }) != 0)
        return errno == ENOENT ? 0 : CodeFor(errno, path);
    return S_ISREG(st.st_mode) && !(writing && IsReadOnly(st)) ? 0 : ioAccessDenied;
}

// Refuses what is no regular file or is read-only and, when asked, empties
// it; closes the descriptor when it fails.
int Accept(int fd, bool empty, FileHandle& file) {
    struct stat st;
    int error = Status(fd, st);
    if (error == 0 && (!S_ISREG(st.st_mode) || IsReadOnly(st)))
        error = ioAccessDenied;
    else if (error == 0 && empty &&
             Retried(TSysCall::Truncate, [&] { return ::ftruncate(fd, 0); }) != 0)
        error = CodeFor(errno);
    // Emptied only in the system's memory until forced: a power cut would
    // bring the old films back into a file the user was told is empty, as
    // it would bring back a deleted one.
    else if (error == 0 && empty)
        error = SyncFile(fd);
    if (error != 0) {
        Close(fd);
        return error;
    }
    file = fd;
    return 0;
}

// A pipe, a socket or a terminal holds nothing back to force, and the
// system says so with EINVAL or EROFS. A file says the same when its data
// did not reach the disk (Linux answers EROFS once a failing disk has
// stopped its journal), so what the descriptor is decides, not the error.
bool NothingToForce(int fd, int error) {
    if (error != EINVAL && error != EROFS)
        return false;
    struct stat st;
    return Status(fd, st) == 0 &&
           (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// A new or removed entry is a change to its folder, which reaches the disk
// on its own time unless the folder is forced too. The folder is opened
// before anything changes, so that a failure to open it changes nothing;
// folder is -1 where it cannot be forced (a drop folder, see Os.h).
int OpenFolderOf(const std::string& path, int& folder) {
    const std::string name = FolderOf(path);
    const int error = Open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC, folder);
    if (error == 0)
        return 0;
    folder = -1;
    if (error == ENOENT)
        return ioPathNotFound; // the file's folder, not the file, is missing
    return error == EACCES ? 0 : CodeFor(error, name);
}

// Forces the folder that OpenFolderOf opened, and closes it.
int ForceFolder(int folder) {
    if (folder < 0)
        return 0;
    int code = 0;
    if (Retried(TSysCall::SyncFolder, [&] { return ::fsync(folder); }) != 0)
        code = CodeFor(errno);
    const int closed = Close(folder);
    return code != 0 ? code : closed;
}

void DropFolder(int folder) {
    if (folder >= 0)
        Close(folder);
}

// The name as the system takes it, refused unless it is a regular file or
// nothing yet.
int PathOfAFile(const std::u16string& name, std::string& path) {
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
// the folder that changes then.
int CreateNewFile(const std::string& name, FileHandle& file) {
    std::string path = name;
    for (int links = 0;; ++links) {
        int folder = -1;
        if (const int code = OpenFolderOf(path, folder))
            return code;
        int fd = -1;
        // O_EXCL makes nothing at the end of a link: it stops at the link.
        const int error = Open(path, OpenFlags() | O_CREAT | O_EXCL, fd);
        if (error == 0) {
            // New, so empty, and ours whatever the umask made of it; but
            // only there for good once its folder says so on the disk.
            if (const int code = ForceFolder(folder)) {
                Close(fd);
                return code;
            }
            file = fd;
            return 0;
        }
        DropFolder(folder);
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
    int fd = -1;
    if (const int error = Open(name, OpenFlags() | O_CREAT, fd); error != 0)
        return CodeFor(error, name);
    return Accept(fd, true, file);
}

} // namespace

int CreateEmptyFile(const std::u16string& name, FileHandle& file) {
    std::string path;
    if (const int code = PathOfAFile(name, path))
        return code;
    int fd = -1;
    // An existing file is checked for write permission before it is emptied:
    // O_TRUNC would empty a read-only file when we run as root.
    const int error = Open(path, OpenFlags(), fd);
    if (error == ENOENT)
        return CreateNewFile(path, file);
    if (error != 0)
        return CodeFor(error, path);
    return Accept(fd, true, file);
}

int OpenExistingFile(const std::u16string& name, FileHandle& file) {
    std::string path;
    if (const int code = PathOfAFile(name, path))
        return code;
    int fd = -1;
    if (const int error = Open(path, OpenFlags(), fd); error != 0)
        return CodeFor(error, path);
    return Accept(fd, false, file);
}

int CloseFile(FileHandle file) {
    return Close(static_cast<int>(file));
}

FileHandle StandardInput() {
    return STDIN_FILENO;
}

FileHandle StandardOutput() {
    return STDOUT_FILENO;
}

namespace {

// What a transfer that a test cuts short moves: less than a record, so
// that a record is always split.
constexpr std::size_t kShortTransfer = 17;

// Makes `step(at, count)` (a read or a write of count bytes from `at` on)
// until all `size` bytes are through, the file has no more, or it fails; the
// failure's code is answered with `done` saying how far it got.
template <typename Step>
int Transfer(TSysCall kind, std::size_t size, std::size_t& done, Step step, bool stoppable = true) {
    done = 0;
    while (done < size) {
        if (stoppable && interrupted)
            return ioInterrupted;
        std::size_t count = size - done;
        const TSysFault fault = PlannedFault(kind);
        if (fault == TSysFault::Short && count > 1)
            count = std::min<std::size_t>(count / 2, kShortTransfer);
        errno = ErrnoFor(fault);
        const ssize_t n = errno != 0 ? -1 : step(done, count);
        if (n < 0 && errno == EINTR && !(stoppable && interrupted))
            continue;
        if (n < 0)
            return CodeFor(errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

int ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size, std::size_t& done) {
    auto* bytes = static_cast<unsigned char*>(data);
    return Transfer(TSysCall::Read, size, done, [&](std::size_t at, std::size_t count) {
        return ::pread(static_cast<int>(file), bytes + at, count, static_cast<off_t>(offset + at));
    });
}

int WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size,
            std::size_t& done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Transfer(TSysCall::Write, size, done, [&](std::size_t at, std::size_t count) {
        return ::pwrite(static_cast<int>(file), bytes + at, count, static_cast<off_t>(offset + at));
    });
}

int ReadNext(FileHandle file, void* data, std::size_t size, std::size_t& done) {
    auto* bytes = static_cast<unsigned char*>(data);
    return Transfer(TSysCall::Read, size, done, [&](std::size_t at, std::size_t count) {
        return ::read(static_cast<int>(file), bytes + at, count);
    });
}

int WriteNext(FileHandle file, const void* data, std::size_t size, std::size_t& done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Transfer(TSysCall::Write, size, done, [&](std::size_t at, std::size_t count) {
        return ::write(static_cast<int>(file), bytes + at, count);
    });
}

int FileSize(FileHandle file, std::uint64_t& size) {
    TFileStatus status;
    const int code = FileStatus(file, status);
    size = status.size;
    return code;
}

int FileStatus(FileHandle file, TFileStatus& status) {
    status = TFileStatus();
    struct stat st;
    if (const int code = Status(static_cast<int>(file), st))
        return code;
    if (S_ISREG(st.st_mode))
        status.size = static_cast<std::uint64_t>(st.st_size);
    status.named = st.st_nlink > 0;
    return 0;
}

int SyncFile(FileHandle file) {
    const int fd = static_cast<int>(file);
    // fdatasync: the size goes with the data, the times need not.
    if (Retried(TSysCall::Sync, [&] { return ::fdatasync(fd); }) == 0)
        return 0;
    const int error = errno;
    return NothingToForce(fd, error) ? 0 : CodeFor(error);
}

int BytesAfterPosition(FileHandle file, std::uint64_t& size) {
    size = 0;
    struct stat st;
    if (const int code = Status(static_cast<int>(file), st))
        return code;
    if (!S_ISREG(st.st_mode))
        return 0;
    const off_t position =
        Retried(TSysCall::Seek, [&] { return ::lseek(static_cast<int>(file), 0, SEEK_CUR); });
    if (position < 0)
        return CodeFor(errno);
    if (position < st.st_size)
        size = static_cast<std::uint64_t>(st.st_size - position);
    return 0;
}

int SetFileSize(FileHandle file, std::uint64_t size) {
    const int done = Retried(TSysCall::Truncate, [&] {
        return ::ftruncate(static_cast<int>(file), static_cast<off_t>(size));
    });
    return done == 0 ? 0 : CodeFor(errno);
}

int RemoveFile(const std::u16string& name) {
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
    int folder = -1;
    if (const int code = OpenFolderOf(path, folder))
        return code;
    if (Retried(TSysCall::Remove, [&] { return ::unlink(path.c_str()); }) != 0) {
        const int code = CodeFor(errno, path);
        DropFolder(folder);
        return code;
    }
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

// ---- For the film tool ----

std::vector<std::u16string> CommandLine(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(FromUtf8(argv[i]));
    return arguments;
}

namespace {

// The language of a locale's name: "ru" of "ru_RU.UTF-8@euro".
std::string LanguageOfLocale(std::string_view locale) {
    return std::string(locale.substr(0, locale.find_first_of("_.@")));
}

} // namespace

std::vector<std::string> UserLanguages() {
    // The first of these that is set is the locale, as it is for every
    // program that prints messages.
    std::string language;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            language = LanguageOfLocale(value);
            break;
        }
    }
    if (language.empty() || language == "C" || language == "POSIX")
        return {"en"};
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
        for (std::string_view rest = list; !rest.empty();) {
            const std::size_t colon = rest.find(':');
            if (const std::string wanted = LanguageOfLocale(rest.substr(0, colon)); !wanted.empty())
                languages.push_back(wanted == "C" || wanted == "POSIX" ? "en" : wanted);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    languages.push_back(language);
    return languages;
}

bool SingleByteCodePage(unsigned codePage) {
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-16BE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // A multi-byte code page shows itself by a byte that starts a sequence
    // and is not a character on its own.
    bool single = true;
    for (unsigned byte = 0; byte < 256 && single; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) &&
            errno == EINVAL)
            single = false;
    }
    iconv_close(cd);
    return single;
}

FileHandle StandardError() {
    return STDERR_FILENO;
}

int WriteText(FileHandle file, std::string_view utf8) {
    // Not stopped by an interrupt: the message that says so must get out.
    std::size_t done = 0;
    const int code = Transfer(
        TSysCall::Write, utf8.size(), done,
        [&](std::size_t at, std::size_t count) {
            return ::write(static_cast<int>(file), utf8.data() + at, count);
        },
        false);
    return code == 0 && done < utf8.size() ? ioDiskFull : code;
}

namespace {

extern "C" void NoteInterrupt(int signal) {
    if (interrupted) {
        // The second: the user wants out now, whatever the tool is doing.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);
        return;
    }
    interrupted = 1;
}

} // namespace

void FailOnInterrupt() {
    // No SA_RESTART: a read waiting on a terminal or a pipe returns EINTR.
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue; // started with it ignored, as `nohup` and `&` do
        ::sigaction(signal, &action, nullptr);
    }
}

namespace {

// Opens `path` for reading only and keeps it if `wanted` takes its type.
int OpenToRead(const std::string& path, int flags, bool (*wanted)(mode_t), FileHandle& file) {
    int fd = -1;
    if (const int error = Open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | flags, fd); error != 0)
        return CodeFor(error, path);
    struct stat st;
    int code = Status(fd, st);
    if (code == 0 && !wanted(st.st_mode))
        code = ioAccessDenied;
    if (code != 0) {
        Close(fd);
        return code;
    }
    file = fd;
    return 0;
}

} // namespace

int OpenForReading(const std::u16string& name, FileHandle& file) {
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    return OpenToRead(
        path, 0, [](mode_t mode) { return !S_ISDIR(mode); }, file);
}

int OpenFilmFileForReading(const std::u16string& name, FileHandle& file) {
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    if (const int code = RefuseAllButAFile(path, false))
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

int IdentityOf(FileHandle file, TFileIdentity& identity) {
    struct stat st;
    if (const int code = Status(static_cast<int>(file), st))
        return code;
    identity = IdentityIn(st);
    return 0;
}

int IdentityOf(const std::u16string& name, TFileIdentity& identity) {
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    struct stat st;
    if (Retried(TSysCall::Lookup, [&] { return ::stat(path.c_str(), &st); }) != 0)
        return CodeFor(errno, path);
    identity = IdentityIn(st);
    return 0;
}

int CreateNewFile(const std::u16string& name, FileHandle& file) {
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    int fd = -1;
    if (const int error = Open(path, OpenFlags() | O_CREAT | O_EXCL, fd); error != 0)
        return error == EEXIST ? ioFileExists : CodeFor(error, path);
    file = fd;
    return 0;
}

namespace {

// rename() takes the place of whatever has the name; a link cannot, and so
// puts a file into place only where nothing is. Linux can do the same in
// one rename where the file system allows it.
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

int MoveIntoPlace(const std::u16string& from, const std::u16string& to, bool replace,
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
    return error == 0 ? 0 : CodeFor(error, placed ? fromPath : toPath);
}

int OpenFolderFor(const std::u16string& name, FileHandle& folder) {
    folder = NoFile;
    std::string path;
    if (!ToPath(name, path))
        return ioPathNotFound;
    int fd = -1;
    if (const int code = OpenFolderOf(path, fd))
        return code;
    folder = fd < 0 ? NoFile : fd;
    return 0;
}

int ForceOpenedFolder(FileHandle folder) {
    return ForceFolder(folder == NoFile ? -1 : static_cast<int>(folder));
}

void CloseOpenedFolder(FileHandle folder) {
    DropFolder(folder == NoFile ? -1 : static_cast<int>(folder));
}

} // namespace os
