#pragma once

#include "filmfile/TIoResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The one place that calls the operating system. Everything above it is the
// same on every platform; Posix.cpp and Win32.cpp each implement all of it.
namespace os {

// ---- The process ----

// Run once at start-up. A write to a pipe whose reader has gone then fails
// as a write, and is shown as one, instead of ending the process.
void StartUp();

// What the process can still take without being starved: the physical
// memory the system can hand out, or what an address-space limit leaves,
// whichever is less.
std::uint64_t AvailableMemory();

// ---- Code page ----

// The system's single-byte ANSI code page, or 0 when the system has none:
// POSIX has no such setting, and Windows may run with a multi-byte one
// (UTF-8 or a double-byte page) that no 256-entry table can describe.
unsigned SystemAnsiCodePage();

// Writes into table[b] the UTF-16 character that the platform's converter
// gives for the single byte b in the given code page. Entries for bytes the
// converter cannot turn into exactly one UTF-16 unit are left as they were,
// and so is the whole table if the converter does not know the code page.
void FillCodePageTable(unsigned codePage, char16_t (&table)[256]);

// ---- Files ----

// Every file function answers ioOk or a TIoResult: ioFileNotFound,
// ioPathNotFound (a missing folder, or a name that is not a valid one),
// ioTooManyOpenFiles, ioAccessDenied (also for a read-only file and for a
// folder), ioDiskFull. Other failures get a code of their own that is none
// of those nor one the film file sets itself, so the message never claims a
// cause that was not the cause. An interrupted call is made again; the
// caller never sees it.

// A POSIX descriptor or a Windows HANDLE.
using FileHandle = std::intptr_t;
inline constexpr FileHandle NoFile = -1;

// Opened for reading and writing, shared with other openers. Only a regular
// file (or a symbolic link to one) is opened: a device, a pipe or a socket
// is refused with 5 and left alone, and so is a file without write
// permission, whoever asks. On Windows such a thing is told by its name and
// never opened, or even asked about (see NamesAWindowsDevice). A file that
// CreateEmptyFile makes anew, at the end of a symbolic link to nothing too,
// has its folder entry forced onto the disk before it counts (on POSIX:
// Windows journals its folders itself).
int CreateEmptyFile(const std::u16string& name, FileHandle& file); // creates or empties
int OpenExistingFile(const std::u16string& name, FileHandle& file);
int CloseFile(FileHandle file);

// The process's own standard input and output; never closed by us.
FileHandle StandardInput();
FileHandle StandardOutput();

// At a byte offset. done says how much was moved, which is less than size
// at the end of the file, when the disk is full, or when the transfer failed
// part of the way (the code then says why).
int ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size, std::size_t& done);
int WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size,
            std::size_t& done);
// At the handle's own position, for the standard handles, which may be
// pipes or terminals.
int ReadNext(FileHandle file, void* data, std::size_t size, std::size_t& done);
int WriteNext(FileHandle file, const void* data, std::size_t size, std::size_t& done);

// The size now, asked afresh each time; 0 for anything that is not a
// regular file (a pipe, a terminal, a device), which therefore holds no
// record and is never read from.
int FileSize(FileHandle file, std::uint64_t& size);

// An open file as it is now: its size, as FileSize gives it, and whether a
// folder still holds it under some name. Deleted while open, the file lives
// on for its openers, and whatever is written into it then is lost.
struct TFileStatus {
    std::uint64_t size = 0;
    bool named = true;
};
int FileStatus(FileHandle file, TFileStatus& status);

// Forces what was written into the file onto the disk, and its size with
// it: until then a power cut loses it. A handle that is no disk file (a
// pipe, a terminal) has nothing to force and answers ioOk; for a file, any
// failure is the answer, whatever the system calls it.
int SyncFile(FileHandle file);

// The bytes from the handle's own position to the end, on the same terms.
int BytesAfterPosition(FileHandle file, std::uint64_t& size);

// Cuts the file back, or lengthens it with zero bytes, to size.
int SetFileSize(FileHandle file, std::uint64_t size);

// Only a regular file is removed (a symbolic link goes, its target stays);
// a folder, a device or a pipe is refused with ioAccessDenied. On POSIX the
// removal is forced onto the disk before it counts.
//
// A folder that may be written into but not read (a drop folder) cannot be
// opened to be forced. A new file or a removal there is made all the same,
// and counts once the system has made it: it reaches the disk when the
// system next writes that folder out, as every other program's changes to
// it do. Any other failure to open the folder stops the command before
// anything is changed.
int RemoveFile(const std::u16string& name);

// What a name names. Unknown: the system could not tell (a folder on the way
// that may not be entered, a loop of links, a failing disk). A name that
// Windows takes for a device is a File there, without asking the system.
enum class TEntry { File, Folder, Missing, InvalidName, Unknown };
TEntry LookUp(const std::u16string& name);

// Whether Windows reads the name as something other than a file on a disk:
// the device namespace (\\.\…, and \\?\… except a drive's or a share's
// file), a reserved device name (CON, NUL, COM1, …) as the last part of the
// name in any folder and with any extension, or a pipe or mailslot of a
// share. Opening such a name already acts on what it names, so it is told
// from the name alone. The same rule on every platform, so that it can be
// tested anywhere; only the Windows half acts on it.
bool NamesAWindowsDevice(std::u16string_view name);

// ---- For the film tool (films/) ----
// The window uses none of these: it takes no command line, reads no
// environment, and writes film files only through the functions above.

// The command line as the user typed it, program name first. POSIX gives
// bytes, taken as UTF-8 (see FromUtf8 for bytes that are not); Windows
// gives UTF-16, whatever the ANSI code page, so any file name comes through.
std::vector<std::u16string> CommandLine(int argc, char** argv);

// The languages the user reads messages in, most wanted first, as
// two-letter ISO 639 codes ("ru", "en"), as gettext finds them: the list in
// LANGUAGE ("de:ru_RU") first, then the locale's own language. POSIX: the
// locale is the first of LC_ALL, LC_MESSAGES and LANG that is set, and
// LANGUAGE counts only when that is not the untranslated C or POSIX
// locale, which is "en"; Windows: the user's interface language, after
// LANGUAGE. "en" when nothing says.
std::vector<std::string> UserLanguages();

// Whether the system's converter knows the code page as one where every
// byte is one character, which is what a film file's texts are written in.
bool SingleByteCodePage(unsigned codePage);

FileHandle StandardError();

// For the command-line tool: from now on Ctrl-C (and, on POSIX systems, a
// request to end: SIGTERM, SIGHUP) no longer ends the process outright but
// makes its next read or write of a file fail with ioInterrupted, a read
// that waits for input included, so that what it was writing is taken
// back as after any other failure. Text for a person (WriteText) still goes
// out. A second interrupt ends the process as before, for a command that is
// stuck where no read or write comes. An interrupt the process was started
// to ignore stays ignored.
void FailOnInterrupt();

// UTF-8 text for a person to read: a Windows console is given it as UTF-16,
// which it shows whatever its own code page; anything else, a POSIX
// terminal, a file or a pipe, gets the bytes. The text holds whole
// characters only.
int WriteText(FileHandle file, std::string_view utf8);

// Opened for reading only, shared with other openers: a file that may not be
// written can still be read. A folder is refused with ioAccessDenied.
int OpenForReading(const std::u16string& name, FileHandle& file);

// The same for a film file, which is a regular file only: a pipe or a
// device is refused with ioAccessDenied, decided from the name before it is
// opened, as the window's own opens do (opening a pipe waits for a writer,
// and reading a device may never end), and again once it is open. A
// read-only film file is read all the same.
int OpenFilmFileForReading(const std::u16string& name, FileHandle& file);

// What tells one file from another, whatever name it is reached by: a
// symbolic link to it, a hard link and another path give the same identity.
struct TFileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const TFileIdentity&) const = default;
};
// Of an open file, or of a standard stream: a pipe or a terminal has one
// of its own on POSIX, and none on Windows (all zero there).
int IdentityOf(FileHandle file, TFileIdentity& identity);
// Of the file the name names, through any links; ioFileNotFound or
// ioPathNotFound when nothing is there. A name that Windows takes for a
// device has none, and is not asked about (ioAccessDenied).
int IdentityOf(const std::u16string& name, TFileIdentity& identity);

// Made anew for reading and writing, never over anything: ioFileExists when
// the name is taken, whatever by.
int CreateNewFile(const std::u16string& name, FileHandle& file);

// Gives the file `from` the name `to`, in one step that a power cut leaves
// either undone or done. Over an existing `to` only when `replace` says so,
// and ioFileExists otherwise, decided by the system at the moment of the
// rename. `placed` says whether the file is under `to` now, which it can be
// after a failure too: where the file system cannot rename without
// replacing, the file is linked under `to` and `from` removed after, and
// when that removal fails the file has both names; the code then is the
// removal's.
int MoveIntoPlace(const std::u16string& from, const std::u16string& to, bool replace, bool& placed);

// The folder that holds the name, opened before a name is made, renamed or
// removed there, so that a failure to open it changes nothing; afterwards
// ForceOpenedFolder forces the change onto the disk and closes it, so that
// it stays after a power cut. A drop folder (see RemoveFile) cannot be
// opened: folder is NoFile then, and the change counts once made. Windows
// journals its folders itself: NoFile there, always.
int OpenFolderFor(const std::u16string& name, FileHandle& folder);
int ForceOpenedFolder(FileHandle folder);
// Closes a folder that OpenFolderFor opened without forcing it: nothing was
// changed there after all.
void CloseOpenedFolder(FileHandle folder);

// ---- Faults, for tests ----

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
