#pragma once

// How the Windows half makes its system calls: each through the test's
// fault plan, and the system's error turned into a TIoResult. Shared by the
// files and the process; nothing above os/ sees it.

#include "os/Faults.h"
#include "os/TFile.h"
#include "os/TIoResult.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // the C++ library may have asked for it already
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace os::win32 {

// The code for a system error. The system's own numbers pass through, those
// of ioFileNotFound, ioPathNotFound, ioTooManyOpenFiles and ioAccessDenied
// above all, which are Windows' own, except for the few that say something
// the film-file codes have a better word for, and the few whose numbers the
// film-file codes use for their own meaning: the system's
// ERROR_FILE_INVALID above all, a failure of the disk, which must not read
// as the program's own finding (ioFileChanged) that another program changed
// the file.
TIoResult CodeFor(DWORD error);

inline TIoResult LastCode() {
    return CodeFor(GetLastError());
}

// The system error that a planned fault stands for; ERROR_SUCCESS for none.
// Asked before every call, so it is made where the call is.
inline DWORD ErrorFor(TSysFault fault) {
    switch (fault) {
    case TSysFault::None:
    case TSysFault::Short:
    case TSysFault::Interrupted: // no Windows call is cut short by a signal
        return ERROR_SUCCESS;
    case TSysFault::DeviceError:
        return ERROR_IO_DEVICE;
    case TSysFault::DiskFull:
        return ERROR_DISK_FULL;
    case TSysFault::WouldBlock:
        return ERROR_LOCK_VIOLATION;
    case TSysFault::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case TSysFault::TooManyFiles:
        return ERROR_TOO_MANY_OPEN_FILES;
    case TSysFault::ReadOnlyDisk:
        return ERROR_WRITE_PROTECT;
    case TSysFault::InvalidArgument:
        return ERROR_INVALID_PARAMETER;
    case TSysFault::StaleFile:
        return ERROR_FILE_INVALID;
    case TSysFault::Unlisted:
        return ERROR_FILE_CORRUPT;
    }
    return ERROR_SUCCESS;
}

// The system call, unless a test's fault plan has it fail with `failed`:
// every call of the file functions goes through here, so that a test can
// make any of them fail.
template <typename Result, typename Call> Result Sys(TSysCall kind, Result failed, Call call) {
    if (const DWORD error = ErrorFor(PlannedFault(kind))) {
        SetLastError(error);
        return failed;
    }
    return call();
}

inline HANDLE Native(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

// Set by the tool's console handler (FailOnInterrupt), never by the window.
extern std::atomic<int> interrupts;

// Makes `step(at, count, moved)` (a ReadFile or WriteFile of count bytes
// from `at` on) until all `size` bytes are through, the file has no more, or
// it fails; the failure's code is answered with `done` saying how far it
// got. A read that meets the end of a file or a pipe whose writer has gone
// is at its end, not failed; a write that the system takes nothing more of
// has run out of room, and fails so. Unless `stoppable` is false, the
// user's interrupt stops it.
template <typename Step>
TIoResult Transfer(TSysCall kind, std::size_t size, std::size_t& done, Step step,
                   bool stoppable = true) {
    done = 0;
    while (done < size) {
        if (stoppable && interrupts.load() != 0)
            return ioInterrupted;
        // ReadFile and WriteFile take a DWORD count.
        std::size_t count = std::min<std::size_t>(size - done, 1u << 30);
        const TSysFault fault = PlannedFault(kind);
        count = CountUnder(fault, count);
        DWORD moved = 0;
        const DWORD injected = ErrorFor(fault);
        if (injected != ERROR_SUCCESS)
            SetLastError(injected);
        if (injected != ERROR_SUCCESS || !step(done, static_cast<DWORD>(count), moved)) {
            const DWORD error = GetLastError();
            if (stoppable && interrupts.load() != 0)
                return ioInterrupted; // the read that the handler cancelled
            if (kind == TSysCall::Read && (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE))
                break;
            return CodeFor(error);
        }
        if (moved == 0)
            return kind == TSysCall::Write ? ioDiskFull : ioOk;
        done += moved;
    }
    return ioOk;
}

} // namespace os::win32
