#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The process as the operating system runs it: what it is started with,
// what it may take, and how it is stopped. posix/Process.cpp and
// win32/Process.cpp each implement all of it.
namespace os {

// Run once at start-up. A write to a pipe whose reader has gone then fails
// as a write, and is shown as one, instead of ending the process.
void StartUp();

// What the process can still take without being starved: the physical
// memory the system can hand out, or what an address-space limit leaves,
// whichever is less.
std::uint64_t AvailableMemory();

// Has the system make the pages of this memory, the process's own and not
// yet written, up front and in one go where it can (Linux), instead of one
// at a time as each is first written: a read of a large file into it then
// spends no time on a fault a page. Only a hint; memory it cannot prepare
// works as before.
void PrepareMemory(void* memory, std::size_t size);

// The command line as the user typed it, program name first (the window
// takes none). POSIX gives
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

// From now on Ctrl-C (and, on POSIX systems, a request to end: SIGTERM,
// SIGHUP) no longer ends the process outright but makes its next read or
// write of a file fail with ioInterrupted, a read that waits for input
// included, so that what it was writing is taken back as after any other
// failure. Text for a person (WriteText) still goes out. A second interrupt
// ends the process as before, for a command that is stuck where no read or
// write comes. An interrupt the process was started to ignore stays
// ignored.
void FailOnInterrupt();

// How many processors the process may run on, as its affinity allows (a
// `taskset` or a job object may give it fewer than the machine has); at
// least 1.
unsigned ProcessorsAvailable();

// Runs work on a thread of its own that no interrupt is delivered to, so
// that an interrupt always reaches the thread whose read or write it is to
// stop.
std::thread StartWorkerThread(std::function<void()> work);

} // namespace os
