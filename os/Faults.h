#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

// The seam through which tests make the operating system fail. Nothing in
// the program sets a plan or a cap: every system call of the file functions
// asks PlannedFault first, and AvailableMemory asks MemoryCap, and both
// answer that nothing is planned.
namespace os {

// The kinds of system call the file functions make. Sync forces a file,
// SyncFolder the folder of a file made or removed.
enum class TSysCall {
    Open,
    Status,
    Truncate,
    Read,
    Write,
    Seek,
    Close,
    Remove,
    Lookup,
    Sync,
    SyncFolder,
    Rename
};

// What a call is made to do instead of its work. Short moves fewer bytes
// than asked (a read or a write; others do their work); Interrupted fails as
// a signal would (POSIX only: Windows calls are never interrupted).
// ReadOnlyDisk is a disk that has turned read-only under the file (EROFS,
// as Linux answers once a file system's journal has failed); StaleFile a
// file that the system no longer takes the handle for (ESTALE; Windows'
// ERROR_FILE_INVALID); Unlisted a failure that no film-file code names, a
// file system that has found itself damaged (EBADMSG; Windows'
// ERROR_FILE_CORRUPT).
enum class TSysFault {
    None,
    Interrupted,
    Short,
    DeviceError,
    DiskFull,
    WouldBlock,
    AccessDenied,
    TooManyFiles,
    ReadOnlyDisk,
    InvalidArgument,
    StaleFile,
    Unlisted
};

// How many of the count bytes a read or a write is to move under the fault:
// a Short one moves less than a record, so that a record is always split.
inline std::size_t CountUnder(TSysFault fault, std::size_t count) {
    constexpr std::size_t kShortTransfer = 17;
    return fault == TSysFault::Short && count > 1 ? std::min(count / 2, kShortTransfer) : count;
}

// Asked before every system call of the file functions. Empty, the calls
// just go through, as they do in the program.
using TFaultPlan = std::function<TSysFault(TSysCall)>;
void SetFaultPlan(TFaultPlan plan);
TSysFault PlannedFault(TSysCall call);

// Makes AvailableMemory answer at most this many bytes (0: no cap, as in
// the program), so that a test's file can be too large for memory without
// being large.
void SetMemoryCap(std::uint64_t bytes);
std::uint64_t MemoryCap();

} // namespace os
