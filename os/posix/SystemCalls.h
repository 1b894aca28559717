#pragma once

// How the POSIX half makes its system calls: each through the test's fault
// plan, made again when a signal cuts it short, and its errno turned into a
// TIoResult. Shared by the files and the process; nothing above os/ sees it.

#include "os/Faults.h"
#include "os/TIoResult.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>

#include <sys/types.h>

namespace os::posix {

// The errno that a planned fault stands for; 0 for none, and for Short,
// which moves fewer bytes rather than failing. Asked before every call, so
// it is made where the call is.
inline int ErrnoFor(TSysFault fault) {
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

// The system call, unless a test's fault plan has it fail: every call of
// the file functions goes through here, so that a test can make any of them
// fail.
template <typename Call> auto Sys(TSysCall kind, Call call) -> decltype(call()) {
    if (const int error = ErrnoFor(PlannedFault(kind))) {
        errno = error;
        return static_cast<decltype(call())>(-1);
    }
    return call();
}

// Set by the tool's interrupt handler (FailOnInterrupt), never by the window.
extern volatile std::sig_atomic_t interrupted;

// The same, made again for as long as a signal interrupts it, unless the
// signal was the user's interrupt: the call then fails with EINTR.
template <typename Call> auto Retried(TSysCall kind, Call call) -> decltype(call()) {
    for (;;) {
        const auto result = Sys(kind, call);
        if (!(result == -1 && errno == EINTR) || interrupted)
            return result;
    }
}

// The folder whose entry the last part of `path` is: "." for a bare name.
std::string FolderOf(const std::string& path);

// The code for an errno. `path` is the name the failed call was given: a
// missing entry is told apart as a missing file or a missing folder by it.
TIoResult CodeFor(int error, const std::string& path = std::string());

// Makes `step(at, count)` (a read or a write of count bytes from `at` on)
// until all `size` bytes are through, the file has no more, or it fails; the
// failure's code is answered with `done` saying how far it got. A write that
// the system takes nothing more of has run out of room, and fails so. Unless
// `stoppable` is false, the user's interrupt stops it between steps.
template <typename Step>
TIoResult Transfer(TSysCall kind, std::size_t size, std::size_t& done, Step step,
                   bool stoppable = true) {
    done = 0;
    while (done < size) {
        if (stoppable && interrupted)
            return ioInterrupted;
        std::size_t count = size - done;
        const TSysFault fault = PlannedFault(kind);
        count = CountUnder(fault, count);
        errno = ErrnoFor(fault);
        const ssize_t n = errno != 0 ? -1 : step(done, count);
        if (n < 0 && errno == EINTR && !(stoppable && interrupted))
            continue;
        if (n < 0)
            return CodeFor(errno);
        if (n == 0)
            return kind == TSysCall::Write ? ioDiskFull : ioOk;
        done += static_cast<std::size_t>(n);
    }
    return ioOk;
}

} // namespace os::posix
