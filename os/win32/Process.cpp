#include "os/Process.h"

#include "os/Faults.h"

#include "text/Languages.h"
#include "SystemCalls.h"

#include <shellapi.h> // after windows.h, which it needs

#include <algorithm>
#include <utility>

namespace os {

void StartUp() {
    // A write to a pipe whose reader has gone already fails as a write.
}

void PrepareMemory(void*, std::size_t) {
    // Windows makes a page when it is first touched, and has no advice that
    // makes them all at once for memory of the process's own.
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
        AppendLanguagesOf(wanted, languages);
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

namespace {

HANDLE mainThread = nullptr;

BOOL WINAPI NoteInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE; // the console closing, a log-off: the system ends us anyway
    if (win32::interrupts.fetch_add(1) != 0)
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

unsigned ProcessorsAvailable() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return 1;
    unsigned count = 0;
    for (; process != 0; process &= process - 1)
        ++count;
    return count;
}

// Windows hands Ctrl-C to a thread of its own, never to this one.
std::thread StartWorkerThread(std::function<void()> work) {
    return std::thread(std::move(work));
}

} // namespace os
