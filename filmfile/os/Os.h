#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The one place that calls the operating system. Everything above it is the
// same on every platform; Posix.cpp and Win32.cpp each implement all of it.
namespace os {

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

// Every file function answers 0 for success or a film-file result code:
// 2 the file is missing, 3 its folder is missing or the name is not a valid
// one, 4 too many open files, 5 access refused (also for a read-only file
// and for a folder), 101 the disk is full. Other failures get a code of
// their own that is none of those nor 100, 102, 103 or 106, so the message
// never claims a cause that was not the cause.

// A POSIX descriptor or a Windows HANDLE.
using FileHandle = std::intptr_t;
inline constexpr FileHandle NoFile = -1;

// Opened for reading and writing, shared with other openers. A file without
// write permission is refused with 5, whoever asks.
int CreateEmptyFile(const std::u16string& name, FileHandle& file); // creates or empties
int OpenExistingFile(const std::u16string& name, FileHandle& file);
int CloseFile(FileHandle file);

// The process's own standard input and output; never closed by us.
FileHandle StandardInput();
FileHandle StandardOutput();

// At a byte offset. done says how much was moved, which is less than size
// only at the end of the file or when the disk is full.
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
// The bytes from the handle's own position to the end, on the same terms.
int BytesAfterPosition(FileHandle file, std::uint64_t& size);

int RemoveFile(const std::u16string& name);
// An entry of that name exists and is not a folder.
bool IsExistingFile(const std::u16string& name);

} // namespace os
