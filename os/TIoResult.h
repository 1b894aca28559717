#pragma once

#include <iosfwd>

// The I/O result codes of the film file: the numbers the user reads in a
// failure message ("I/O error" and the number), shared by both
// operating-system halves, the words for them and the tests. The first group
// are the ones the messages name; the next are the system's own numbers for
// failures those have no word for, the same on every platform; the last are
// this program's own findings, each with words of its own.
//
// A scoped type of its own, so that no system's error number (errno's EIO
// has ioAccessDenied's number, ENETUNREACH ioDiskFull's) becomes a code,
// nor a code a number or a truth value, without a cast that says so; and
// one that may not be dropped, so that a failure is either passed on or let
// go of in so many words. Its codes are named as the film file has always
// named them, without the type's name before them.
enum class [[nodiscard]] TIoResult : int {
    ioOk = 0,

    ioFileNotFound = 2,
    ioPathNotFound = 3, // a missing folder, or a name that is no valid name
    ioTooManyOpenFiles = 4,
    ioAccessDenied = 5, // also a read-only file, a folder, and writing to a file not open
    ioReadBeyondEnd = 100,
    ioDiskFull = 101,
    ioNotAssigned = 102,
    ioNotOpenForInput = 103,
    ioInvalidNumericInput = 106,

    ioInvalidHandle = 6,
    ioNotEnoughMemory = 8,
    ioGeneralFailure = 31,
    // Another program has the file open, and has not shared it for what was
    // asked; or has locked the part of it asked for.
    ioSharingViolation = 32,
    ioLockViolation = 33,
    ioNetworkFailure = 59,
    ioInvalidParameter = 87,
    ioBrokenPipe = 109,
    ioDeviceFailure = 1117,
    // A new file's name is taken already: Windows' own number for it.
    ioFileExists = 80,

    // The open film file is no longer what this program last saw of it:
    // deleted, or grown or cut by another program. Windows' own number for
    // a file that was changed from outside while open.
    ioFileChanged = 1006,

    // The user interrupted the command-line tool (Ctrl-C, or a signal to end
    // it) while it read or wrote: Windows' own number for an operation the
    // user cancelled. The window never asks to be told of interrupts.
    ioInterrupted = 1223,

    // Why access was refused, once the file was looked at (os::WhyRefused):
    // the film tool tells the user these, the window only that access was
    // refused. Windows' own numbers for each: a file in use (ERROR_BUSY), a
    // read-only file (ERROR_FILE_READ_ONLY), a folder where a file was asked
    // for (ERROR_DIRECTORY_NOT_SUPPORTED), a device (ERROR_BAD_DEVICE).
    ioInUse = 170,
    ioReadOnlyFile = 6009,
    ioIsFolder = 336,
    ioIsDevice = 1200,
    // A standard stream set not to wait (POSIX's O_NONBLOCK) that had
    // nothing to give or no room to take, which POSIX answers with the
    // error it reads as ioLockViolation (os::WhyStreamFailed): Windows'
    // number for an operation that would have had to wait.
    ioWouldBlock = 10035,
};

using enum TIoResult;

// A result and the value that comes with it, for an operation that answers
// both: the value counts as far as the code says.
template <typename T> struct [[nodiscard]] TIoAnswer {
    TIoResult code = ioOk;
    T value{};
    bool operator==(const TIoAnswer&) const = default;
};

// The number, as a message shows it: for a test's report of a wrong code.
std::ostream& operator<<(std::ostream& out, TIoResult code);

// Writing to a handle that is not open refuses access rather than saying
// "not open": that is the message users of film files have always been
// shown for it.
inline constexpr TIoResult ioNotOpenForOutput = ioAccessDenied;
