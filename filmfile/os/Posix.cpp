#include "filmfile/os/Os.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <cerrno>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filmfile/Utf8.h"

namespace os {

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

// Windows' numbers for the failures below that the film-file codes have no
// name for, so that a failure reads the same on both platforms.
constexpr int kInvalidHandle = 6;     // ERROR_INVALID_HANDLE
constexpr int kNotEnoughMemory = 8;   // ERROR_NOT_ENOUGH_MEMORY
constexpr int kGeneralFailure = 31;   // ERROR_GEN_FAILURE
constexpr int kLockViolation = 33;    // ERROR_LOCK_VIOLATION
constexpr int kNetworkFailure = 59;   // ERROR_UNEXP_NET_ERR
constexpr int kInvalidParameter = 87; // ERROR_INVALID_PARAMETER
constexpr int kDeviceFailure = 1117;  // ERROR_IO_DEVICE

// A name with an unpaired surrogate or a NUL would name some other file.
bool ToPath(const std::u16string& name, std::string& path) {
    return ToUtf8(name, path) && path.find('\0') == std::string::npos;
}

// ENOENT says nothing about which part of the name is missing; Windows
// tells a missing file (2) from a missing folder (3), and so do we.
int MissingCode(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return 2; // the current folder is there
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 2 : 3;
}

// errno is never passed on as it is: its numbers differ from the film-file
// codes and some collide with them (EIO is 5, ENETUNREACH 101).
int CodeFor(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        return MissingCode(path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ENXIO:
    case ENODEV:
        return 5;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return 101;
    case EBADF:
        return kInvalidHandle;
    case ENOMEM:
        return kNotEnoughMemory;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return kLockViolation;
    case EINVAL:
        return kInvalidParameter;
    case EIO:
        return kDeviceFailure;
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
        return kNetworkFailure;
    default:
        return kGeneralFailure;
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
    do
        fd = ::open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

// Refuses a read-only file and, when asked, empties a regular one; closes
// the descriptor when it fails.
int Accept(int fd, bool empty, FileHandle& file) {
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = CodeFor(errno);
    else if (IsReadOnly(st))
        error = 5;
    else if (empty && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
        error = CodeFor(errno);
    if (error != 0) {
        ::close(fd);
        return error;
    }
    file = fd;
    return 0;
}

} // namespace

int CreateEmptyFile(const std::u16string& name, FileHandle& file) {
    std::string path;
    if (!ToPath(name, path))
        return 3;
    int fd = -1;
    // An existing file is checked for write permission before it is emptied:
    // O_TRUNC would empty a read-only file when we run as root.
    int error = Open(path, OpenFlags(), fd);
    if (error == ENOENT) {
        error = Open(path, OpenFlags() | O_CREAT | O_EXCL, fd);
        if (error == 0) {
            file = fd; // new, so empty, and ours whatever the umask made of it
            return 0;
        }
        // Made by someone else meanwhile, or a symbolic link to a missing
        // file: open it as it now is.
        if (error == EEXIST)
            error = Open(path, OpenFlags() | O_CREAT, fd);
    }
    if (error != 0)
        return CodeFor(error, path);
    return Accept(fd, true, file);
}

int OpenExistingFile(const std::u16string& name, FileHandle& file) {
    std::string path;
    if (!ToPath(name, path))
        return 3;
    int fd = -1;
    if (const int error = Open(path, OpenFlags(), fd); error != 0)
        return CodeFor(error, path);
    return Accept(fd, false, file);
}

int CloseFile(FileHandle file) {
    // On Linux the descriptor is gone even when close() reports EINTR, so
    // it is never retried.
    if (::close(static_cast<int>(file)) != 0 && errno != EINTR)
        return CodeFor(errno);
    return 0;
}

FileHandle StandardInput() {
    return STDIN_FILENO;
}

FileHandle StandardOutput() {
    return STDOUT_FILENO;
}

namespace {

// Calls `step` (a read or a write of the bytes from `done` on) until all
// `size` bytes are through, the file has no more, or it fails. A read that
// fails after some bytes came keeps them; the next read meets the failure.
template <typename Step>
int Transfer(std::size_t size, std::size_t& done, bool reading, Step step) {
    done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return reading && done > 0 ? 0 : CodeFor(errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

int ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size, std::size_t& done) {
    auto* bytes = static_cast<unsigned char*>(data);
    return Transfer(size, done, true, [&](std::size_t at) {
        return ::pread(static_cast<int>(file), bytes + at, size - at,
                       static_cast<off_t>(offset + at));
    });
}

int WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size,
            std::size_t& done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Transfer(size, done, false, [&](std::size_t at) {
        return ::pwrite(static_cast<int>(file), bytes + at, size - at,
                        static_cast<off_t>(offset + at));
    });
}

int ReadNext(FileHandle file, void* data, std::size_t size, std::size_t& done) {
    auto* bytes = static_cast<unsigned char*>(data);
    return Transfer(size, done, true, [&](std::size_t at) {
        return ::read(static_cast<int>(file), bytes + at, size - at);
    });
}

int WriteNext(FileHandle file, const void* data, std::size_t size, std::size_t& done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Transfer(size, done, false, [&](std::size_t at) {
        return ::write(static_cast<int>(file), bytes + at, size - at);
    });
}

int FileSize(FileHandle file, std::uint64_t& size) {
    size = 0;
    struct stat st;
    if (::fstat(static_cast<int>(file), &st) != 0)
        return CodeFor(errno);
    if (S_ISREG(st.st_mode))
        size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int BytesAfterPosition(FileHandle file, std::uint64_t& size) {
    size = 0;
    struct stat st;
    if (::fstat(static_cast<int>(file), &st) != 0)
        return CodeFor(errno);
    if (!S_ISREG(st.st_mode))
        return 0;
    const off_t position = ::lseek(static_cast<int>(file), 0, SEEK_CUR);
    if (position < 0)
        return CodeFor(errno);
    if (position < st.st_size)
        size = static_cast<std::uint64_t>(st.st_size - position);
    return 0;
}

int RemoveFile(const std::u16string& name) {
    std::string path;
    if (!ToPath(name, path))
        return 3;
    // Windows will not delete a read-only file either. A symbolic link is
    // itself never read-only; removing it leaves its target alone.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) &&
        IsReadOnly(st))
        return 5;
    if (::unlink(path.c_str()) != 0)
        return CodeFor(errno, path);
    return 0;
}

bool IsExistingFile(const std::u16string& name) {
    std::string path;
    struct stat st;
    return ToPath(name, path) && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace os
