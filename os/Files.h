#pragma once

#include "os/TFile.h"
#include "os/TIoResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Files as the operating system keeps them. Everything above it is the same
// on every platform; posix/Files.cpp and win32/Files.cpp each implement all
// of it.
//
// Every function answers ioOk or a TIoResult: ioFileNotFound,
// ioPathNotFound (a missing folder, or a name that is not a valid one),
// ioTooManyOpenFiles, ioAccessDenied (also for a read-only file and for a
// folder), ioDiskFull. Other failures get a code of their own that is none
// of those nor one the film file sets itself, so the message never claims a
// cause that was not the cause. An interrupted call is made again; the
// caller never sees it.
namespace os {

// ---- Opening ----

// Opened for reading and writing, shared with other openers. Only a regular
// file (or a symbolic link to one) is opened: a device, a pipe or a socket
// is refused with ioAccessDenied and left alone, and so is a file without
// write permission, whoever asks. On Windows such a thing is told by its
// name and never opened, or even asked about (see NamesAWindowsDevice). A
// file that CreateEmptyFile makes anew, at the end of a symbolic link to
// nothing too, has its folder entry forced onto the disk before it counts
// (on POSIX: Windows journals its folders itself).
TIoResult CreateEmptyFile(const std::u16string& name, TFile& file); // creates or empties
TIoResult OpenExistingFile(const std::u16string& name, TFile& file);

// What a file opened for reading only is to be. Windows takes a file on a
// disk only, whatever is asked for: a device or a pipe is refused there by
// its name (NamesAWindowsDevice) before anything is opened, and by what it
// is once open.
enum class TToRead {
    // Anything but a folder, which is refused with ioAccessDenied: on POSIX
    // a CSV may come through a pipe or a device too.
    AnyFile,
    // A film file, which is a regular file only: a pipe or a device is
    // refused with ioAccessDenied, decided from the name before it is
    // opened, as the window's own opens do (opening a pipe waits for a
    // writer, and reading a device may never end), and again once it is
    // open. A read-only film file is read all the same.
    FilmFile,
};
// Opened for reading only, shared with other openers: a file that may not be
// written can still be read.
TIoResult OpenForReading(const std::u16string& name, TToRead what, TFile& file);

// Made anew for reading and writing, never over anything: ioFileExists when
// the name is taken, whatever by.
TIoResult CreateNewFile(const std::u16string& name, TFile& file);

// The process's own standard streams; never closed by us.
FileHandle StandardInput();
FileHandle StandardOutput();
FileHandle StandardError();

// ---- Reading and writing ----

// At a byte offset. The value says how much was moved, which is less than
// size at the end of the file, or when the transfer failed part of the way
// (the code then says why: ioDiskFull for a write that found no more room).
TIoAnswer<std::size_t> ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size);
TIoAnswer<std::size_t> WriteAt(FileHandle file, std::uint64_t offset, const void* data,
                               std::size_t size);
// At the handle's own position, for the standard handles, which may be
// pipes or terminals.
TIoAnswer<std::size_t> ReadNext(FileHandle file, void* data, std::size_t size);
TIoAnswer<std::size_t> WriteNext(FileHandle file, const void* data, std::size_t size);

// UTF-8 text for a person to read: a Windows console is given it as UTF-16,
// which it shows whatever its own code page; anything else, a POSIX
// terminal, a file or a pipe, gets the bytes. The text holds whole
// characters only.
TIoResult WriteText(FileHandle file, std::string_view utf8);

// ---- Size and identity ----

// The size now, asked afresh each time; 0 for anything that is not a
// regular file (a pipe, a terminal, a device), which therefore holds no
// record and is never read from.
TIoAnswer<std::uint64_t> FileSize(FileHandle file);

// An open file as it is now: its size, as FileSize gives it, and whether a
// folder still holds it under some name. Deleted while open, the file lives
// on for its openers, and whatever is written into it then is lost.
struct TFileStatus {
    std::uint64_t size = 0;
    bool named = true;
};
TIoAnswer<TFileStatus> FileStatus(FileHandle file);

// The bytes from the handle's own position to the end, on the same terms.
TIoAnswer<std::uint64_t> BytesAfterPosition(FileHandle file);

// Cuts the file back, or lengthens it with zero bytes, to size.
TIoResult SetFileSize(FileHandle file, std::uint64_t size);

// What tells one file from another, whatever name it is reached by: a
// symbolic link to it, a hard link and another path give the same identity.
struct TFileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const TFileIdentity&) const = default;
};
// Of an open file, or of a standard stream: a pipe or a terminal has one
// of its own on POSIX, and none on Windows (all zero there).
TIoAnswer<TFileIdentity> IdentityOf(FileHandle file);
// Of the file the name names, through any links; ioFileNotFound or
// ioPathNotFound when nothing is there. A name that Windows takes for a
// device has none, and is not asked about (ioAccessDenied).
TIoAnswer<TFileIdentity> IdentityOf(const std::u16string& name);

// ---- Forcing onto the disk ----

// Forces what was written into the file onto the disk, and its size with
// it: until then a power cut loses it. A handle that is no disk file (a
// pipe, a terminal) has nothing to force and answers ioOk; for a file, any
// failure is the answer, whatever the system calls it.
TIoResult SyncFile(FileHandle file);

// The folder that holds the name, opened before a name is made, renamed or
// removed there, so that a failure to open it changes nothing; afterwards
// ForceFolder forces the change onto the disk, so that it stays after a
// power cut. A folder that was opened but nothing changed in is let go of
// as any TFile is. A drop folder (see RemoveFile) cannot be opened: folder
// stays closed then, and the change counts once made. Windows journals its
// folders itself: closed there, always.
TIoResult OpenFolderFor(const std::u16string& name, TFile& folder);
// Forces the folder and closes it; one that is not open has nothing to
// force.
TIoResult ForceFolder(TFile& folder);

// ---- Names ----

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
TIoResult RemoveFile(const std::u16string& name);

// Gives the file `from` the name `to`, in one step that a power cut leaves
// either undone or done. Over an existing `to` only when `replace` says so,
// and ioFileExists otherwise, decided by the system at the moment of the
// rename. The value says whether the file is under `to` now, which it can be
// after a failure too: where the file system cannot rename without
// replacing, the file is linked under `to` and `from` removed after, and
// when that removal fails the file has both names; the code then is the
// removal's.
TIoAnswer<bool> MoveIntoPlace(const std::u16string& from, const std::u16string& to, bool replace);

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

// Whether the system surely takes a name of this length: its last part
// within the 255 units one part of a name may have (UTF-8 bytes on POSIX;
// on Windows UTF-16 units, and UTF-8 bytes too, which the POSIX file system
// under wine counts) and, on Windows, the whole path within the 259
// characters a program that has not declared itself for longer paths is
// held to. A name beside another, made longer than it, is cut to fit.
bool NameLengthFits(const std::u16string& name);

// Why access to the name was refused (ioAccessDenied), told from what is
// there now: ioIsDevice for a name Windows takes for a device (not asked
// about) or, on POSIX, anything that is no regular file; ioIsFolder;
// ioReadOnlyFile (the attribute on Windows, no write permission at all on
// POSIX); on Windows ioInUse for an ordinary file that may be written but
// is in another program's way (a rename over a file open elsewhere is
// refused so); ioAccessDenied when nothing there tells more, a missing
// name among them.
TIoResult WhyRefused(const std::u16string& name);

// Why a standard stream failed: a lock violation from one that is set not
// to wait (O_NONBLOCK, on POSIX, where EAGAIN reads as a lock violation) is
// ioWouldBlock, since nobody locked anything; any other code, and any code
// on Windows, where such a stream has no lock to violate but a redirected
// file may, as it came.
TIoResult WhyStreamFailed(FileHandle stream, TIoResult code);

} // namespace os
