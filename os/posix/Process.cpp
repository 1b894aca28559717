#include "os/Process.h"

#include "os/Faults.h"
#include "text/Utf8.h"

#include "text/Languages.h"
#include "SystemCalls.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace os {

void StartUp() {
    std::signal(SIGPIPE, SIG_IGN);
}

namespace {

// The kernel's own estimate of what can be had without swapping, page cache
// that it would give back included; 0 where there is none to read.
std::uint64_t KernelAvailableMemory() {
    std::FILE* info = std::fopen("/proc/meminfo", "re");
    if (!info)
        return 0;
    unsigned long long kib = 0;
    char line[256];
    while (std::fgets(line, sizeof line, info))
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1)
            break;
    std::fclose(info);
    return static_cast<std::uint64_t>(kib) * 1024;
}

// The address space in use now, for a process with a limit on it.
std::uint64_t AddressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm)
        return 0;
    unsigned long long pages = 0;
    if (std::fscanf(statm, "%llu", &pages) != 1)
        pages = 0;
    std::fclose(statm);
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

void PrepareMemory(void* memory, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    // Whole pages only: the ones the memory shares with others are left be.
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = (start + size) / pageSize * pageSize;
    // A kernel before 5.14 does not know the advice, and refuses it.
    if (first < end)
        static_cast<void>(
            ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE));
#else
    static_cast<void>(memory);
    static_cast<void>(size);
#endif
}

std::uint64_t AvailableMemory() {
    std::uint64_t available = KernelAvailableMemory();
    if (available == 0) {
        const long pages = ::sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            available = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    }
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t cap = limit.rlim_cur;
        const std::uint64_t used = AddressSpaceInUse();
        const std::uint64_t left = cap > used ? cap - used : 0;
        if (available == 0 || left < available)
            available = left;
    }
    if (const std::uint64_t cap = MemoryCap(); cap != 0 && (available == 0 || cap < available))
        available = cap;
    return available;
}

std::vector<std::u16string> CommandLine(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(FromUtf8(argv[i]));
    return arguments;
}

std::vector<std::string> UserLanguages() {
    // The first of these that is set is the locale, as it is for every
    // program that prints messages.
    std::string language;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            language = LanguageOfLocale(value);
            break;
        }
    }
    if (language.empty() || language == "C" || language == "POSIX")
        return {"en"};
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr)
        AppendLanguagesOf(list, languages);
    languages.push_back(language);
    return languages;
}

namespace {

extern "C" void NoteInterrupt(int signal) {
    if (posix::interrupted) {
        // The second: the user wants out now, whatever the tool is doing.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);
        return;
    }
    posix::interrupted = 1;
}

} // namespace

void FailOnInterrupt() {
    // No SA_RESTART: a read waiting on a terminal or a pipe returns EINTR.
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue; // started with it ignored, as `nohup` and `&` do
        ::sigaction(signal, &action, nullptr);
    }
}

unsigned ProcessorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

std::thread StartWorkerThread(std::function<void()> work) {
    // A new thread starts with its maker's signal mask: made with the
    // interrupts blocked, it never takes one.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&interrupts, signal);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &interrupts, &before);
    std::thread thread(std::move(work));
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
}

} // namespace os
