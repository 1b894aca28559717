#include "filmfile/os/Os.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // the C++ library may have asked for it already
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace os {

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
// and the few whose numbers the film-file codes use for their own meaning.
int CodeFor(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return 101;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return 3;       // "Invalid file name", with the name
    case ERROR_SUCCESS: // a failure that left no code
    case 100:
    case 101:
    case 102:
    case 103:
    case 106:
        return ERROR_GEN_FAILURE;
    default:
        return static_cast<int>(error);
    }
}

int LastCode() {
    return CodeFor(GetLastError());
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

int Open(const std::u16string& name, DWORD disposition, FileHandle& file) {
    std::wstring path;
    if (!ToPath(name, path))
        return 3;
    // The system refuses a read-only file by itself. Asking first keeps that
    // true where the attribute is only a permission bit that an all-powerful
    // user passes by, as under wine run by root.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return ERROR_ACCESS_DENIED;
    const HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LastCode();
    file = reinterpret_cast<FileHandle>(h);
    return 0;
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// ReadFile and WriteFile take a DWORD count.
DWORD Chunk(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
}

bool IsDisk(FileHandle file) {
    return GetFileType(Native(file)) == FILE_TYPE_DISK;
}

} // namespace

int CreateEmptyFile(const std::u16string& name, FileHandle& file) {
    return Open(name, CREATE_ALWAYS, file);
}

int OpenExistingFile(const std::u16string& name, FileHandle& file) {
    return Open(name, OPEN_EXISTING, file);
}

int CloseFile(FileHandle file) {
    return CloseHandle(Native(file)) ? 0 : LastCode();
}

FileHandle StandardInput() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

FileHandle StandardOutput() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

int ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size, std::size_t& done) {
    done = 0;
    auto* bytes = static_cast<unsigned char*>(data);
    while (done < size) {
        OVERLAPPED at = At(offset + done);
        DWORD n = 0;
        if (!ReadFile(Native(file), bytes + done, Chunk(size - done), &n, &at)) {
            // Reading from past the end with an offset fails with this code
            // rather than answering no bytes.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            return done > 0 ? 0 : LastCode();
        }
        if (n == 0)
            break;
        done += n;
    }
    return 0;
}

int WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size,
            std::size_t& done) {
    done = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (done < size) {
        OVERLAPPED at = At(offset + done);
        DWORD n = 0;
        if (!WriteFile(Native(file), bytes + done, Chunk(size - done), &n, &at))
            return LastCode();
        if (n == 0)
            break;
        done += n;
    }
    return 0;
}

int ReadNext(FileHandle file, void* data, std::size_t size, std::size_t& done) {
    done = 0;
    auto* bytes = static_cast<unsigned char*>(data);
    while (done < size) {
        DWORD n = 0;
        if (!ReadFile(Native(file), bytes + done, Chunk(size - done), &n, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF)
                break; // the writer is gone: the end of the input
            return done > 0 ? 0 : LastCode();
        }
        if (n == 0)
            break;
        done += n;
    }
    return 0;
}

int WriteNext(FileHandle file, const void* data, std::size_t size, std::size_t& done) {
    done = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (done < size) {
        DWORD n = 0;
        if (!WriteFile(Native(file), bytes + done, Chunk(size - done), &n, nullptr))
            return LastCode();
        if (n == 0)
            break;
        done += n;
    }
    return 0;
}

int FileSize(FileHandle file, std::uint64_t& size) {
    size = 0;
    if (!IsDisk(file))
        return 0;
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(Native(file), &bytes))
        return LastCode();
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return 0;
}

int BytesAfterPosition(FileHandle file, std::uint64_t& size) {
    std::uint64_t total = 0;
    const int code = FileSize(file, total);
    size = 0;
    if (code != 0 || total == 0)
        return code;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(Native(file), LARGE_INTEGER{}, &position, FILE_CURRENT))
        return LastCode();
    if (static_cast<std::uint64_t>(position.QuadPart) < total)
        size = total - static_cast<std::uint64_t>(position.QuadPart);
    return 0;
}

int RemoveFile(const std::u16string& name) {
    std::wstring path;
    if (!ToPath(name, path))
        return 3;
    return DeleteFileW(path.c_str()) ? 0 : LastCode();
}

bool IsExistingFile(const std::u16string& name) {
    std::wstring path;
    if (!ToPath(name, path))
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace os
