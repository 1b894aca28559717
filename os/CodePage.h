#pragma once

// The system's single-byte code pages, as its own converter knows them.
// posix/CodePage.cpp and win32/CodePage.cpp each implement all of it.
namespace os {

// The system's single-byte ANSI code page, or 0 when the system has none:
// POSIX has no such setting, and Windows may run with a multi-byte one
// (UTF-8 or a double-byte page) that no 256-entry table can describe.
unsigned SystemAnsiCodePage();

// Writes into table[b] the UTF-16 character that the platform's converter
// gives for the single byte b in the given code page. Entries for bytes the
// converter cannot turn into exactly one UTF-16 unit are left as they were,
// and so is the whole table if the converter does not know the code page.
void FillCodePageTable(unsigned codePage, char16_t (&table)[256]);

// Whether the system's converter knows the code page as one where every
// byte is one character, which is what a film file's texts are written in.
// For the film tool, which may be told a code page other than the system's.
bool SingleByteCodePage(unsigned codePage);

} // namespace os
