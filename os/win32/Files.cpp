#include "os/Files.h"

#include "os/Faults.h"
#include "text/Utf8.h"

#include "SystemCalls.h"

#include <algorithm>
#include <string>
#include <utility>

namespace os {

using win32::CodeFor;
using win32::LastCode;
using win32::Native;
using win32::Sys;

namespace {

// wchar_t is UTF-16 here, so the name goes to the system as it is; a NUL
// inside it would make the system see a shorter, other name.
bool ToPath(const std::u16string& name, std::wstring& path) {
    if (name.find(u'\0') != std::u16string::npos)
        return false;
    path.assign(name.begin(), name.end());
    return true;
}

// The name of a device, a pipe, a volume or a drive is refused before the
// system hears of it: opening one already acts on it (a pipe's server sees
// a client come, a serial port is opened), and so does asking for its
// attributes, which opens it too.
TIoResult PathOfAFile(const std::u16string& name, std::wstring& path) {
    if (!ToPath(name, path))
        return ioPathNotFound;
    return NamesAWindowsDevice(name) ? ioAccessDenied : ioOk;
}

DWORD Attributes(TSysCall kind, const std::wstring& path) {
    return Sys(kind, INVALID_FILE_ATTRIBUTES, [&] { return GetFileAttributesW(path.c_str()); });
}

// The system refuses a read-only file by itself. Asking first keeps that
// true where the attribute is only a permission bit that an all-powerful
// user passes by, as under wine run by root; a name that cannot be asked
// about is not opened on a guess.
TIoResult RefuseReadOnly(const std::wstring& path) {
    const DWORD attributes = Attributes(TSysCall::Status, path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ioAccessDenied : ioOk;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ioOk : CodeFor(error);
}

bool IsDisk(HANDLE file) {
    return GetFileType(file) == FILE_TYPE_DISK;
}

// Opens a name that PathOfAFile let through. Made anew (CREATE_NEW), a
// name that is taken answers ioFileExists. `existed`, when asked, says
// whether the name was a file before the call (CREATE_ALWAYS has then
// emptied it).
TIoResult OpenDiskFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                       TFile& file, bool* existed = nullptr) {
    const HANDLE h = Sys(TSysCall::Open, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    });
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return disposition == CREATE_NEW && taken ? ioFileExists : CodeFor(error);
    }
    if (existed != nullptr)
        *existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // Whatever the name check missed, a device or a pipe is still no disk
    // file: a record written there would be lost or land on the device. (A
    // raw volume or drive does call itself a disk: only its name tells it.)
    // Such a handle is closed as it came, never having been the caller's.
    if (!IsDisk(h)) {
        CloseHandle(h);
        return ioAccessDenied;
    }
    file = TFile(reinterpret_cast<FileHandle>(h));
    return ioOk;
}

TIoResult Open(const std::u16string& name, DWORD disposition, TFile& file,
               bool* existed = nullptr) {
    std::wstring path;
    if (const TIoResult code = PathOfAFile(name, path); code != ioOk)
        return code;
    if (const TIoResult code = RefuseReadOnly(path); code != ioOk)
        return code;
    return OpenDiskFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        disposition, file, existed);
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

} // namespace

TIoResult TFile::Close() noexcept {
    if (!IsOpen())
        return ioOk;
    const HANDLE handle = Native(std::exchange(handle_, NoFile));
    // A handle is gone once closing was asked for, so a failure a test plans
    // is reported after the real close.
    const DWORD planned = win32::ErrorFor(PlannedFault(TSysCall::Close));
    const BOOL closed = CloseHandle(handle);
    if (planned != ERROR_SUCCESS)
        return CodeFor(planned);
    return closed ? ioOk : LastCode();
}

TIoResult CreateEmptyFile(const std::u16string& name, TFile& file) {
    // A new file's folder entry is in NTFS's journal, which the system
    // writes on its own; there is no folder handle to force it by.
    TFile opened;
    bool existed = false;
    if (const TIoResult code = Open(name, CREATE_ALWAYS, opened, &existed); code != ioOk)
        return code;
    // An emptied file's new size is not on the disk until forced: a power
    // cut would bring the old films back, as it would a deleted file.
    if (existed) {
        if (const TIoResult code = SyncFile(opened.Handle()); code != ioOk)
            return code;
    }
    file = std::move(opened);
    return ioOk;
}

TIoResult OpenExistingFile(const std::u16string& name, TFile& file) {
    return Open(name, OPEN_EXISTING, file);
}

FileHandle StandardInput() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

FileHandle StandardOutput() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

FileHandle StandardError() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_ERROR_HANDLE));
}

TIoAnswer<std::size_t> ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    const TIoResult code = win32::Transfer(TSysCall::Read, size, done,
                           [&](std::size_t at, DWORD count, DWORD& moved) {
                               OVERLAPPED where = At(offset + at);
                               return ReadFile(Native(file), bytes + at, count, &moved, &where);
                           });
    return {code, done};
}

TIoAnswer<std::size_t> WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    const TIoResult code = win32::Transfer(TSysCall::Write, size, done,
                           [&](std::size_t at, DWORD count, DWORD& moved) {
                               OVERLAPPED where = At(offset + at);
                               return WriteFile(Native(file), bytes + at, count, &moved, &where);
                           });
    return {code, done};
}

TIoAnswer<std::size_t> ReadNext(FileHandle file, void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    const TIoResult code = win32::Transfer(TSysCall::Read, size, done,
                           [&](std::size_t at, DWORD count, DWORD& moved) {
                               return ReadFile(Native(file), bytes + at, count, &moved, nullptr);
                           });
    return {code, done};
}

TIoAnswer<std::size_t> WriteNext(FileHandle file, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    const TIoResult code = win32::Transfer(TSysCall::Write, size, done,
                           [&](std::size_t at, DWORD count, DWORD& moved) {
                               return WriteFile(Native(file), bytes + at, count, &moved, nullptr);
                           });
    return {code, done};
}

TIoAnswer<std::uint64_t> FileSize(FileHandle file) {
    if (!IsDisk(Native(file)))
        return {ioOk, 0};
    LARGE_INTEGER bytes;
    if (!Sys(TSysCall::Status, FALSE, [&] { return GetFileSizeEx(Native(file), &bytes); }))
        return {LastCode(), 0};
    return {ioOk, static_cast<std::uint64_t>(bytes.QuadPart)};
}

TIoAnswer<TFileStatus> FileStatus(FileHandle file) {
    TFileStatus status;
    if (!IsDisk(Native(file)))
        return {ioOk, status};
    FILE_STANDARD_INFO info{};
    if (!Sys(TSysCall::Status, FALSE, [&] {
            return GetFileInformationByHandleEx(Native(file), FileStandardInfo, &info, sizeof info);
        }))
        return {LastCode(), status};
    status.size = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
    // A file deleted while others hold it open stays until the last one
    // closes it, with no name anyone can open it by.
    status.named = info.NumberOfLinks > 0 && !info.DeletePending;
    return {ioOk, status};
}

TIoResult SyncFile(FileHandle file) {
    // On a pipe FlushFileBuffers would wait for the reader to read it all.
    if (!IsDisk(Native(file)))
        return ioOk;
    return Sys(TSysCall::Sync, FALSE, [&] { return FlushFileBuffers(Native(file)); }) ? ioOk
                                                                                      : LastCode();
}

TIoAnswer<std::uint64_t> BytesAfterPosition(FileHandle file) {
    const TIoAnswer<std::uint64_t> total = FileSize(file);
    if (total.code != ioOk || total.value == 0)
        return {total.code, 0};
    LARGE_INTEGER position;
    if (!Sys(TSysCall::Seek, FALSE, [&] {
            return SetFilePointerEx(Native(file), LARGE_INTEGER{}, &position, FILE_CURRENT);
        }))
        return {LastCode(), 0};
    if (static_cast<std::uint64_t>(position.QuadPart) < total.value)
        return {ioOk, total.value - static_cast<std::uint64_t>(position.QuadPart)};
    return {ioOk, 0};
}

TIoResult SetFileSize(FileHandle file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    const BOOL done = Sys(TSysCall::Truncate, FALSE, [&] {
        return SetFileInformationByHandle(Native(file), FileEndOfFileInfo, &end, sizeof end);
    });
    return done ? ioOk : LastCode();
}

TIoResult RemoveFile(const std::u16string& name) {
    std::wstring path;
    if (const TIoResult code = PathOfAFile(name, path); code != ioOk)
        return code;
    // What the name is decides whether it goes, so a failure to tell stops
    // the removal; a folder is no film file, and a read-only file stays.
    const DWORD attributes = Attributes(TSysCall::Status, path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastCode();
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return ioAccessDenied;
    // NTFS journals its folders, and Windows gives a program no handle by
    // which to force one, so the removal counts once the system has done it.
    return Sys(TSysCall::Remove, FALSE, [&] { return DeleteFileW(path.c_str()); }) ? ioOk
                                                                                   : LastCode();
}

TEntry LookUp(const std::u16string& name) {
    std::wstring path;
    if (!ToPath(name, path))
        return TEntry::InvalidName;
    if (path.empty())
        return TEntry::Missing;
    // Not asked about: asking would open it. Taken as the entry the user
    // named, so that the command refuses this name, not another.
    if (NamesAWindowsDevice(name))
        return TEntry::File;
    const DWORD attributes = Attributes(TSysCall::Lookup, path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TEntry::Folder : TEntry::File;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return TEntry::Missing;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return TEntry::InvalidName;
    default:
        return TEntry::Unknown;
    }
}

TIoResult WriteText(FileHandle file, std::string_view utf8) {
    DWORD mode = 0;
    if (!GetConsoleMode(Native(file), &mode)) {
        // A file or a pipe: the bytes, for whatever reads them; not stopped
        // by an interrupt, since the message that says so must get out.
        std::size_t done = 0;
        return win32::Transfer(
            TSysCall::Write, utf8.size(), done,
            [&](std::size_t at, DWORD count, DWORD& moved) {
                return WriteFile(Native(file), utf8.data() + at, count, &moved, nullptr);
            },
            false);
    }
    // A console shows UTF-8 bytes only when its own code page is 65001; as
    // UTF-16 it shows them whatever it is set to.
    while (!utf8.empty()) {
        std::size_t chunk = std::min<std::size_t>(utf8.size(), 1u << 20);
        while (chunk < utf8.size() && (static_cast<unsigned char>(utf8[chunk]) & 0xC0) == 0x80)
            --chunk; // whole characters only
        const int units =
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(chunk), nullptr, 0);
        std::wstring text(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(chunk), text.data(), units);
        for (std::size_t at = 0; at < text.size();) {
            DWORD written = 0;
            const auto count = static_cast<DWORD>(text.size() - at);
            if (!Sys(TSysCall::Write, FALSE, [&] {
                    return WriteConsoleW(Native(file), text.data() + at, count, &written, nullptr);
                }))
                return LastCode();
            if (written == 0)
                return ioDiskFull;
            at += written;
        }
        utf8.remove_prefix(chunk);
    }
    return ioOk;
}

TIoResult OpenForReading(const std::u16string& name, TToRead, TFile& file) {
    // Disk files only, whatever is to be read: a device or a pipe is refused
    // by its name before anything is opened, and by what it is once open.
    std::wstring path;
    if (const TIoResult code = PathOfAFile(name, path); code != ioOk)
        return code;
    // Shared for deleting too, so that reading a file stands in nobody's way.
    // A folder cannot be opened this way: the system refuses it as access
    // denied, which passes through as ioAccessDenied.
    return OpenDiskFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_EXISTING, file);
}

TIoAnswer<TFileIdentity> IdentityOf(FileHandle file) {
    if (!IsDisk(Native(file)))
        return {ioOk, {}};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!Sys(TSysCall::Status, FALSE,
             [&] { return GetFileInformationByHandle(Native(file), &info); }))
        return {LastCode(), {}};
    return {ioOk,
            {info.dwVolumeSerialNumber,
             static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow}};
}

TIoAnswer<TFileIdentity> IdentityOf(const std::u16string& name) {
    std::wstring path;
    if (const TIoResult code = PathOfAFile(name, path); code != ioOk)
        return {code, {}};
    // No access asked for, only the file's attributes: nothing is read, no
    // sharing is in anyone's way, and a folder opens as well. The handle is
    // only asked, and closed as it came.
    const HANDLE h = Sys(TSysCall::Lookup, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    });
    if (h == INVALID_HANDLE_VALUE)
        return {LastCode(), {}};
    const TIoAnswer<TFileIdentity> identity = IdentityOf(reinterpret_cast<FileHandle>(h));
    CloseHandle(h);
    return identity;
}

TIoResult CreateNewFile(const std::u16string& name, TFile& file) {
    std::wstring path;
    if (const TIoResult code = PathOfAFile(name, path); code != ioOk)
        return code;
    return OpenDiskFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        CREATE_NEW, file);
}

// Whether the file is under `to` is told as soon as the system has put it
// there, whatever fails after.
static TIoResult Move(const std::u16string& from, const std::u16string& to, bool replace,
                      bool& placed) {
    placed = false;
    std::wstring fromPath, toPath;
    if (const TIoResult code = PathOfAFile(from, fromPath); code != ioOk)
        return code;
    if (const TIoResult code = PathOfAFile(to, toPath); code != ioOk)
        return code;
    // Write-through: the rename is on the disk when the call returns. It is
    // one step, done or not, whatever the file system.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (Sys(TSysCall::Rename, FALSE,
            [&] { return MoveFileExW(fromPath.c_str(), toPath.c_str(), flags); })) {
        placed = true;
        return ioOk;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? ioFileExists
                                                                       : CodeFor(error);
}

TIoAnswer<bool> MoveIntoPlace(const std::u16string& from, const std::u16string& to, bool replace) {
    bool placed = false;
    const TIoResult code = Move(from, to, replace, placed);
    return {code, placed};
}

// NTFS journals its folders, and Windows gives a program no handle by which
// to force one: the folder is never opened, and has nothing to force.
TIoResult OpenFolderFor(const std::u16string&, TFile&) {
    return ioOk;
}

TIoResult ForceFolder(TFile&) {
    return ioOk;
}

bool NameLengthFits(const std::u16string& name) {
    constexpr std::size_t kLongestPart = 255;
    const std::size_t slash = name.find_last_of(u"\\/");
    const std::u16string_view last =
        std::u16string_view(name).substr(slash == std::u16string::npos ? 0 : slash + 1);
    // NTFS counts UTF-16 units; under wine the name lands on a POSIX file
    // system, which counts its bytes of UTF-8. Held to both, a name is taken
    // by either.
    std::string bytes;
    if (last.size() > kLongestPart || (ToUtf8(last, bytes) && bytes.size() > kLongestPart))
        return false;
    // After \\?\ the name goes to the file system as it stands, and only
    // its parts are held to a length.
    if (name.rfind(u"\\\\?\\", 0) == 0)
        return true;
    std::wstring path;
    if (!ToPath(name, path))
        return true;
    // The length with its terminator, which MAX_PATH counts too.
    const DWORD full = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    return full == 0 || full <= MAX_PATH;
}

TIoResult WhyRefused(const std::u16string& name) {
    std::wstring path;
    if (!ToPath(name, path))
        return ioAccessDenied;
    if (NamesAWindowsDevice(name))
        return ioIsDevice;
    const DWORD attributes = Attributes(TSysCall::Status, path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ioAccessDenied;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return ioIsFolder;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return ioReadOnlyFile;
    // Windows refuses a rename over a file that another program has open,
    // and an open it has not shared, with the same error as a file this
    // user may not change. Asked for writing and removing, shared with
    // everyone: another opener in the way answers a sharing violation, a
    // file that may not be changed refuses access again. One that opens now
    // refused only while open elsewhere (a rename is refused over a file
    // open with every sharing too). The handle is only asked, and closed as
    // it came.
    const HANDLE h = Sys(TSysCall::Lookup, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    });
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return ioInUse;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? ioInUse
                                                                             : ioAccessDenied;
}

TIoResult WhyStreamFailed(FileHandle, TIoResult code) {
    return code;
}

} // namespace os
