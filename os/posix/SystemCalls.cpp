#include "SystemCalls.h"

#include <sys/stat.h>

namespace os::posix {

volatile std::sig_atomic_t interrupted = 0;

namespace {

// ENOENT says nothing about which part of the name is missing; Windows
// tells a missing file from a missing folder, and so do we.
TIoResult MissingCode(const std::string& path) {
    if (path.find('/') == std::string::npos)
        return ioFileNotFound; // the current folder is there
    const std::string folder = FolderOf(path);
    struct stat st;
    const bool isFolder =
        Retried(TSysCall::Status, [&] { return ::stat(folder.c_str(), &st); }) == 0 &&
        S_ISDIR(st.st_mode);
    return isFolder ? ioFileNotFound : ioPathNotFound;
}

} // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// errno is never passed on as it is: its numbers differ from the film-file
// codes and some collide with them.
TIoResult CodeFor(int error, const std::string& path) {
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

} // namespace os::posix
