#include "filmfile/os/Os.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // the C++ library may have asked for it already
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

#include <algorithm>
#include <atomic>

namespace os {

// ---- The process ----

void StartUp() {
    // A write to a pipe whose reader has gone already fails as a write.
}

std::uint64_t AvailableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    std::uint64_t available = 0;
    if (GlobalMemoryStatusEx(&status))
        available = std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
    if (const std::uint64_t cap = MemoryCap(); cap != 0 && (available == 0 || cap < available))
        available = cap;
    return available;
}

// ---- Code page ----

unsigned SystemAnsiCodePage() {
    const UINT codePage = GetACP();
    // Windows can be set to run with UTF-8 (65001) or a double-byte page as
    // its ANSI code page; one byte is then not one character.
    CPINFO info;
    if (!GetCPInfo(codePage, &info) || info.MaxCharSize != 1)
        return 0;
    return codePage;
}

void FillCodePageTable(unsigned codePage, char16_t (&table)[256]) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        // No flags: the system's own table decides, holes included, which is
        // exactly the conversion the program is to agree with.
        if (MultiByteToWideChar(codePage, 0, &in, 1, out, 2) == 1)
            table[byte] = static_cast<char16_t>(out[0]);
    }
}

// ---- Files ----

namespace {

// The system's own codes pass through, 2, 3, 4 and 5 above all, except for
// the few that say something the film-file codes have a better word for,
// and the few whose numbers the film-file codes use for their own meaning:
// the system's ERROR_FILE_INVALID above all, a failure of the disk, which
// must not read as the program's own finding that another program changed
// the file.
int CodeFor(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ioDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return ioPathNotFound; // "Invalid file name", with the name
    case ERROR_SUCCESS:        // a failure that left no code
    case ioReadBeyondEnd:
    case ioDiskFull:
    case ioNotAssigned:
    case ioNotOpenForInput:
    case ioInvalidNumericInput:
    case ioFileChanged:
        return ioGeneralFailure;
    default:
        return static_cast<int>(error);
    }
}

int LastCode() {
    return CodeFor(GetLastError());
}

DWORD ErrorFor(TSysFault fault) {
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
// every call below goes through here, so that a test can make any of them
// fail.
template <typename Result, typename Call> Result Sys(TSysCall kind, Result failed, Call call) {
    if (const DWORD error = ErrorFor(PlannedFault(kind))) {
        SetLastError(error);
        return failed;
    }
    return call();
}

HANDLE Native(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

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
int PathOfAFile(const std::u16string& name, std::wstring& path) {
    if (!ToPath(name, path))
        return ioPathNotFound;
    return NamesAWindowsDevice(name) ? ioAccessDenied : 0;
}

DWORD Attributes(TSysCall kind, const std::wstring& path) {
    return Sys(kind, INVALID_FILE_ATTRIBUTES, [&] { return GetFileAttributesW(path.c_str()); });
}

// The system refuses a read-only file by itself. Asking first keeps that
// true where the attribute is only a permission bit that an all-powerful
// user passes by, as under wine run by root; a name that cannot be asked
// about is not opened on a guess.
int RefuseReadOnly(const std::wstring& path) {
    const DWORD attributes = Attributes(TSysCall::Status, path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ioAccessDenied : 0;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : CodeFor(error);
}

bool IsDisk(FileHandle file) {
    return GetFileType(Native(file)) == FILE_TYPE_DISK;
}

// Opens a name that PathOfAFile let through. Made anew (CREATE_NEW), a
// name that is taken answers ioFileExists. `existed`, when asked, says
// whether the name was a file before the call (CREATE_ALWAYS has then
// emptied it).
int OpenDiskFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                 FileHandle& file, bool* existed = nullptr) {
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
    file = reinterpret_cast<FileHandle>(h);
    // Whatever the name check missed, a device or a pipe is still no disk
    // file: a record written there would be lost or land on the device. (A
    // raw volume or drive does call itself a disk: only its name tells it.)
    if (!IsDisk(file)) {
        CloseHandle(h);
        file = NoFile;
        return ioAccessDenied;
    }
    return 0;
}

int Open(const std::u16string& name, DWORD disposition, FileHandle& file, bool* existed = nullptr) {
    std::wstring path;
    if (const int code = PathOfAFile(name, path))
        return code;
    if (const int code = RefuseReadOnly(path))
        return code;
    return OpenDiskFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        disposition, file, existed);
}

// What a transfer that a test cuts short moves: less than a record, so
// that a record is always split.
constexpr std::size_t kShortTransfer = 17;

// Makes `step(at, count, moved)` (a ReadFile or WriteFile of count bytes
// from `at` on) until all `size` bytes are through, the file has no more, or
// it fails; the failure's code is answered with `done` saying how far it
// got. A read that meets the end of a file or a pipe whose writer has gone
// is at its end, not failed.
// Set by the tool's console handler (FailOnInterrupt), never by the window.
std::atomic<int> interrupts{0};

template <typename Step>
int Transfer(TSysCall kind, std::size_t size, std::size_t& done, Step step, bool stoppable = true) {
    done = 0;
    while (done < size) {
        if (stoppable && interrupts.load() != 0)
            return ioInterrupted;
        // ReadFile and WriteFile take a DWORD count.
        std::size_t count = std::min<std::size_t>(size - done, 1u << 30);
        const TSysFault fault = PlannedFault(kind);
        if (fault == TSysFault::Short && count > 1)
            count = std::min<std::size_t>(count / 2, kShortTransfer);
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
            break;
        done += moved;
    }
    return 0;
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

} // namespace

int CreateEmptyFile(const std::u16string& name, FileHandle& file) {
    // A new file's folder entry is in NTFS's journal, which the system
    // writes on its own; there is no folder handle to force it by.
    bool existed = false;
    if (const int code = Open(name, CREATE_ALWAYS, file, &existed))
        return code;
    // An emptied file's new size is not on the disk until forced: a power
    // cut would bring the old films back, as it would a deleted file.
    if (existed) {
        if (const int code = SyncFile(file)) {
            CloseFile(file);
            file = NoFile;
            return code;
        }
    }
    return 0;
}

int OpenExistingFile(const std::u16string& name, FileHandle& file) {
    return Open(name, OPEN_EXISTING, file);
}

int CloseFile(FileHandle file) {
    // A handle is gone once closing was asked for, so a failure a test plans
    // is reported after the real close.
    const DWORD planned = ErrorFor(PlannedFault(TSysCall::Close));
    const BOOL closed = CloseHandle(Native(file));
    if (planned != ERROR_SUCCESS)
        return CodeFor(planned);
    return closed ? 0 : LastCode();
}

FileHandle StandardInput() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

FileHandle StandardOutput() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

int ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size, std::size_t& done) {
    auto* bytes = static_cast<unsigned char*>(data);
    return Transfer(TSysCall::Read, size, done, [&](std::size_t at, DWORD count, DWORD& moved) {
        OVERLAPPED where = At(offset + at);
        return ReadFile(Native(file), bytes + at, count, &moved, &where);
    });
}

int WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size,
            std::size_t& done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Transfer(TSysCall::Write, size, done, [&](std::size_t at, DWORD count, DWORD& moved) {
        OVERLAPPED where = At(offset + at);
        return WriteFile(Native(file), bytes + at, count, &moved, &where);
    });
}

int ReadNext(FileHandle file, void* data, std::size_t size, std::size_t& done) {
    auto* bytes = static_cast<unsigned char*>(data);
    return Transfer(TSysCall::Read, size, done, [&](std::size_t at, DWORD count, DWORD& moved) {
        return ReadFile(Native(file), bytes + at, count, &moved, nullptr);
    });
}

int WriteNext(FileHandle file, const void* data, std::size_t size, std::size_t& done) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Transfer(TSysCall::Write, size, done, [&](std::size_t at, DWORD count, DWORD& moved) {
        return WriteFile(Native(file), bytes + at, count, &moved, nullptr);
    });
}

int FileSize(FileHandle file, std::uint64_t& size) {
    size = 0;
    if (!IsDisk(file))
        return 0;
    LARGE_INTEGER bytes;
    if (!Sys(TSysCall::Status, FALSE, [&] { return GetFileSizeEx(Native(file), &bytes); }))
        return LastCode();
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return 0;
}

int FileStatus(FileHandle file, TFileStatus& status) {
    status = TFileStatus();
    if (!IsDisk(file))
        return 0;
    FILE_STANDARD_INFO info{};
    if (!Sys(TSysCall::Status, FALSE, [&] {
            return GetFileInformationByHandleEx(Native(file), FileStandardInfo, &info, sizeof info);
        }))
        return LastCode();
    status.size = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
    // A file deleted while others hold it open stays until the last one
    // closes it, with no name anyone can open it by.
    status.named = info.NumberOfLinks > 0 && !info.DeletePending;
    return 0;
}

int SyncFile(FileHandle file) {
    // On a pipe FlushFileBuffers would wait for the reader to read it all.
    if (!IsDisk(file))
        return 0;
    return Sys(TSysCall::Sync, FALSE, [&] { return FlushFileBuffers(Native(file)); }) ? 0
                                                                                      : LastCode();
}

int BytesAfterPosition(FileHandle file, std::uint64_t& size) {
    std::uint64_t total = 0;
    const int code = FileSize(file, total);
    size = 0;
    if (code != 0 || total == 0)
        return code;
    LARGE_INTEGER position;
    if (!Sys(TSysCall::Seek, FALSE, [&] {
            return SetFilePointerEx(Native(file), LARGE_INTEGER{}, &position, FILE_CURRENT);
        }))
        return LastCode();
    if (static_cast<std::uint64_t>(position.QuadPart) < total)
        size = total - static_cast<std::uint64_t>(position.QuadPart);
    return 0;
}

int SetFileSize(FileHandle file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    const BOOL done = Sys(TSysCall::Truncate, FALSE, [&] {
        return SetFileInformationByHandle(Native(file), FileEndOfFileInfo, &end, sizeof end);
    });
    return done ? 0 : LastCode();
}

int RemoveFile(const std::u16string& name) {
    std::wstring path;
    if (const int code = PathOfAFile(name, path))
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
    return Sys(TSysCall::Remove, FALSE, [&] { return DeleteFileW(path.c_str()); }) ? 0 : LastCode();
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

// ---- For the film tool ----

std::vector<std::u16string> CommandLine(int, char**) {
    // main's argv is in the ANSI code page, which cannot hold every name a
    // Windows file can have; the system keeps the command line in UTF-16.
    std::vector<std::u16string> arguments;
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments.emplace_back(reinterpret_cast<const char16_t*>(words[i]));
    LocalFree(words);
    return arguments;
}

std::vector<std::string> UserLanguages() {
    std::vector<std::string> languages;
    wchar_t list[256];
    const DWORD length = GetEnvironmentVariableW(L"LANGUAGE", list, 256);
    if (length > 0 && length < 256) {
        // Language codes are ASCII; anything else names none.
        std::string wanted;
        for (DWORD i = 0; i < length; ++i)
            wanted += list[i] < 0x80 ? static_cast<char>(list[i]) : '?';
        for (std::size_t at = 0; at < wanted.size();) {
            const std::size_t colon = std::min(wanted.find(':', at), wanted.size());
            const std::string entry = wanted.substr(at, colon - at);
            if (const std::string language = entry.substr(0, entry.find_first_of("_.@"));
                !language.empty())
                languages.push_back(language == "C" || language == "POSIX" ? "en" : language);
            at = colon + 1;
        }
    }
    const LANGID language = GetUserDefaultUILanguage();
    char code[9] = {};
    if (GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_SISO639LANGNAME, code,
                       sizeof code) == 0)
        languages.push_back("en");
    else
        languages.push_back(code);
    return languages;
}

bool SingleByteCodePage(unsigned codePage) {
    CPINFO info;
    return IsValidCodePage(codePage) && GetCPInfo(codePage, &info) && info.MaxCharSize == 1;
}

FileHandle StandardError() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_ERROR_HANDLE));
}

int WriteText(FileHandle file, std::string_view utf8) {
    DWORD mode = 0;
    if (!GetConsoleMode(Native(file), &mode)) {
        // A file or a pipe: the bytes, for whatever reads them; not stopped
        // by an interrupt, since the message that says so must get out.
        std::size_t done = 0;
        const int code = Transfer(
            TSysCall::Write, utf8.size(), done,
            [&](std::size_t at, DWORD count, DWORD& moved) {
                return WriteFile(Native(file), utf8.data() + at, count, &moved, nullptr);
            },
            false);
        return code == 0 && done < utf8.size() ? ioDiskFull : code;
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
    return 0;
}

namespace {

HANDLE mainThread = nullptr;

BOOL WINAPI NoteInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE; // the console closing, a log-off: the system ends us anyway
    if (interrupts.fetch_add(1) != 0)
        return FALSE; // the second: the user wants out now, whatever the tool is doing
    // A read waiting for input from the console or a pipe returns at once.
    if (mainThread != nullptr)
        CancelSynchronousIo(mainThread);
    return TRUE;
}

} // namespace

void FailOnInterrupt() {
    // The handler runs on a thread of its own; this one is the thread whose
    // waiting read it cancels.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

int OpenForReading(const std::u16string& name, FileHandle& file) {
    std::wstring path;
    if (const int code = PathOfAFile(name, path))
        return code;
    // Shared for deleting too, so that reading a file stands in nobody's way.
    // A folder cannot be opened this way: the system refuses it with 5.
    return OpenDiskFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_EXISTING, file);
}

int OpenFilmFileForReading(const std::u16string& name, FileHandle& file) {
    // OpenForReading already takes disk files only, refusing devices and
    // pipes by their names before it opens anything.
    return OpenForReading(name, file);
}

int IdentityOf(FileHandle file, TFileIdentity& identity) {
    if (!IsDisk(file)) {
        identity = {};
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!Sys(TSysCall::Status, FALSE,
             [&] { return GetFileInformationByHandle(Native(file), &info); }))
        return LastCode();
    identity = {info.dwVolumeSerialNumber,
                static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return 0;
}

int IdentityOf(const std::u16string& name, TFileIdentity& identity) {
    std::wstring path;
    if (const int code = PathOfAFile(name, path))
        return code;
    // No access asked for, only the file's attributes: nothing is read, no
    // sharing is in anyone's way, and a folder opens as well.
    const HANDLE h = Sys(TSysCall::Lookup, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    });
    if (h == INVALID_HANDLE_VALUE)
        return LastCode();
    const int code = IdentityOf(reinterpret_cast<FileHandle>(h), identity);
    CloseHandle(h);
    return code;
}

int CreateNewFile(const std::u16string& name, FileHandle& file) {
    std::wstring path;
    if (const int code = PathOfAFile(name, path))
        return code;
    return OpenDiskFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        CREATE_NEW, file);
}

int MoveIntoPlace(const std::u16string& from, const std::u16string& to, bool replace,
                  bool& placed) {
    placed = false;
    std::wstring fromPath, toPath;
    if (const int code = PathOfAFile(from, fromPath))
        return code;
    if (const int code = PathOfAFile(to, toPath))
        return code;
    // Write-through: the rename is on the disk when the call returns. It is
    // one step, done or not, whatever the file system.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (Sys(TSysCall::Rename, FALSE,
            [&] { return MoveFileExW(fromPath.c_str(), toPath.c_str(), flags); })) {
        placed = true;
        return 0;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? ioFileExists
                                                                       : CodeFor(error);
}

// NTFS journals its folders, and Windows gives a program no handle by which
// to force one.
int OpenFolderFor(const std::u16string&, FileHandle& folder) {
    folder = NoFile;
    return 0;
}

int ForceOpenedFolder(FileHandle) {
    return 0;
}

void CloseOpenedFolder(FileHandle) {}

} // namespace os
