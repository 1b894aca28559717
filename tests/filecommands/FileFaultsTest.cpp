// What the file commands do when the system fails them or is handed a name
// or a file that is not what it seems: they never act on a file the user did
// not name, never leave part of a record, and never take the process down.

#include "filmfile/EInOutError.h"
#include "filecommands/FileCommands.h"
#include "os/Faults.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/TIoResult.h"
#include "table/FilmTable.h"
#include "table/TStringGrid.h"

#include "tests/filecommands/FileCommandsFixture.h"
#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TRedirectedStream.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Opening asks what the name is (POSIX: of the name, then of the open file;
// Windows: whether it is read-only) before the load asks for the size.
#ifdef _WIN32
constexpr int kStatusCallsToOpen = 1;
#else
constexpr int kStatusCallsToOpen = 2;
#endif

// Loading "earlier.dat" first makes it the file bound before the one the
// user then names.
class FileFaultsTest : public FileCommandsTest {
protected:
    void OpenEarlier() {
        Open(earlier);
        ASSERT_EQ(recordsLoaded, 2);
    }
};

// ---- The name typed is the file acted on ----

class LookupFailure : public FileFaultsTest, public testing::WithParamInterface<TSysFault> {};

TEST_P(LookupFailure, OpensTheNamedFileNotTheOneBoundBefore) {
    OpenEarlier();
    {
        TInjectedFaults faults({{TSysCall::Lookup, 1, GetParam()}});
        Open(named);
    }
    EXPECT_EQ(recordsLoaded, 5);
    EXPECT_EQ(filmFile.Name(), named.u16string());
    EXPECT_EQ(BytesOf(filmBuffer), BytesOf(kFilmE));
}

TEST_P(LookupFailure, DeletesTheNamedFileNotTheOneBoundBefore) {
    OpenEarlier();
    {
        TInjectedFaults faults({{TSysCall::Lookup, 1, GetParam()}});
        Delete(named);
    }
    EXPECT_FALSE(fs::exists(named));
    EXPECT_EQ(ReadBytes(earlier), BytesOf({kFilmA, kFilmB}));
}

// Interrupted while asking about a name that is missing: asked again, the
// name is missing, and the file bound before is the one reopened.
TEST_F(FileFaultsTest, AnInterruptedLookupOfAMissingNameIsMadeAgain) {
    OpenEarlier();
    {
        TInjectedFaults faults({{TSysCall::Lookup, 1, TSysFault::Interrupted}});
        Open(missing);
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(recordsLoaded, 4);
    EXPECT_EQ(filmFile.Name(), earlier.u16string());
}

INSTANTIATE_TEST_SUITE_P(FilmFile, LookupFailure,
                         testing::Values(TSysFault::Interrupted, TSysFault::DeviceError,
                                         TSysFault::AccessDenied, TSysFault::WouldBlock));

// A name the system cannot take is refused as it is typed; nothing falls
// back on the file bound before.
TEST_F(FileFaultsTest, ANameLongerThanTheSystemTakesIsRefusedBeforeAnythingHappens) {
    // 200 letters: within the handle's 259 characters, but 400 bytes on a
    // system that names files in UTF-8, and so too long there for one entry.
    std::u16string leaf(200, u'ж');
#ifdef _WIN32
    leaf.append(60, u'ж'); // Windows counts characters: 260 of them is too many
#endif
    const std::u16string name = (folder.Path() / fs::path(leaf)).u16string();
    OpenEarlier();
    const std::vector<std::function<void()>> commands = {
        [&] { CreateFilmFile(session, name); }, [&] { OpenAndLoadFilmFile(session, grid, name); },
        [&] { DeleteFilmFile(session, name); }};
    for (const auto& command : commands) {
        EXPECT_EQ(FailureOf(command).code, ioPathNotFound);
        EXPECT_EQ(filmFile.Name(), earlier.u16string());
        EXPECT_EQ(filmFile.State(), TState::Open);
        EXPECT_EQ(recordsLoaded, 2);
    }
    EXPECT_EQ(ReadBytes(earlier), BytesOf({kFilmA, kFilmB}));
}

#ifndef _WIN32
TEST_F(FileFaultsTest, ANameWithALoneSurrogateIsRefusedNotTakenForMissing) {
    const std::u16string name = folder.Name("films") + u'\xD800';
    OpenEarlier();
    EXPECT_EQ(FailureOf([&] { DeleteFilmFile(session, name); }).code, ioPathNotFound);
    EXPECT_EQ(FailureOf([&] { OpenAndLoadFilmFile(session, grid, name); }).code, ioPathNotFound);
    EXPECT_TRUE(fs::exists(earlier));
    EXPECT_EQ(recordsLoaded, 2);
}

TEST_F(FileFaultsTest, ALinkToNothingIsTheNamesOwnNotTheFileBoundBefore) {
    const fs::path link = folder.Path() / "dangling";
    fs::create_symlink(folder.Path() / "nowhere", link);
    OpenEarlier();
    EXPECT_EQ(FailureOf([&] { Open(link); }).code, ioFileNotFound);
    EXPECT_EQ(recordsLoaded, 2);
    Delete(link); // the link itself goes
    EXPECT_TRUE(fs::exists(earlier));
    EXPECT_FALSE(fs::is_symlink(link));
}

TEST_F(FileFaultsTest, ALoopOfLinksIsTheNamesOwnFailure) {
    const fs::path loop = folder.Path() / "loop";
    fs::create_symlink(loop, loop);
    OpenEarlier();
    const TFailure failure = FailureOf([&] { Open(loop); });
    EXPECT_EQ(failure.code, ioPathNotFound);
    EXPECT_EQ(failure.message, "Invalid file name - " + loop.string());
    EXPECT_EQ(recordsLoaded, 2);
    Delete(loop); // the link itself goes
    EXPECT_TRUE(fs::exists(earlier));
    EXPECT_FALSE(fs::is_symlink(loop));
}
#endif

// ---- A failed load takes no write ----

struct TLoadFailure {
    const char* name;
    std::vector<TInjectedFaults::TAt> faults;
    TIoResult code;
};

class LoadFailure : public FileFaultsTest, public testing::WithParamInterface<TLoadFailure> {};

TEST_P(LoadFailure, ClosesTheFileSoThatNoRecordIsWrittenOverOrPastTheEnd) {
    const TLoadFailure& c = GetParam();
    {
        TInjectedFaults faults(c.faults);
        EXPECT_EQ(FailureOf([&] { Open(named); }).code, c.code);
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(filmFile.State(), TState::Closed);
    EXPECT_EQ(filmFile.Name(), named.u16string());
    EXPECT_EQ(grid.Row(0)[1], u"жанр");
    EXPECT_EQ(FailureOf([&] { Write(); }).code, ioAccessDenied);
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE}));
}

INSTANTIATE_TEST_SUITE_P(
    FilmFile, LoadFailure,
    testing::Values(
        TLoadFailure{"ReadFails", {{TSysCall::Read, 1, TSysFault::DeviceError}}, ioDeviceFailure},
        // The size asked before the first record fails.
        TLoadFailure{"SizeFails",
                     {{TSysCall::Status, kStatusCallsToOpen + 1, TSysFault::DeviceError}},
                     ioDeviceFailure},
        // Part of a record, then a failure: the failure is what is shown.
        TLoadFailure{
            "PartOfARecordThenAFailure",
            {{TSysCall::Read, 1, TSysFault::Short}, {TSysCall::Read, 2, TSysFault::DeviceError}},
            ioDeviceFailure}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileFaultsTest, AFileShortenedWhileLoadingTakesNoWriteAfterIt) {
    // Another program cuts the file to one record just as it is first read.
    bool cut = false;
    os::SetFaultPlan([&](TSysCall call) {
        if (call == TSysCall::Read && !cut) {
            fs::resize_file(named, FilmRecordSize);
            cut = true;
        }
        return TSysFault::None;
    });
    const TFailure failure = FailureOf([&] { Open(named); });
    os::SetFaultPlan({});
    EXPECT_EQ(failure.code, ioReadBeyondEnd);
    EXPECT_EQ(recordsLoaded, 1);
    EXPECT_EQ(BytesOf(filmBuffer), BytesOf(kFilmC));
    EXPECT_EQ(FailureOf([&] { Write(); }).code, ioAccessDenied);
    EXPECT_EQ(ReadBytes(named), BytesOf(kFilmC));
}

// ---- A write is a whole record or none ----

TEST_F(FileFaultsTest, AWriteThatFailsPartOfTheWayCutsTheFileBack) {
    Open(named);
    {
        TInjectedFaults faults(
            {{TSysCall::Write, 1, TSysFault::Short}, {TSysCall::Write, 2, TSysFault::DiskFull}});
        EXPECT_EQ(FailureOf([&] { Write(); }).code, ioDiskFull);
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE}));
    // The write failed, so closing was not tried; the next write is whole.
    EXPECT_EQ(filmFile.State(), TState::Open);
    Write();
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE, kFilmE}));
}

TEST_F(FileFaultsTest, AWriteThatCannotLearnTheSizeWritesNothing) {
    Create(named);
    {
        TInjectedFaults faults({{TSysCall::Status, 1, TSysFault::DeviceError}});
        EXPECT_EQ(FailureOf([&] { Write(); }).code, ioDeviceFailure);
    }
    EXPECT_EQ(ReadBytes(named), TBytes{});
}

// ---- Deleting only what is a film file ----

TEST_F(FileFaultsTest, ADeleteThatCannotTellWhatTheNameIsDeletesNothing) {
    {
        TInjectedFaults faults({{TSysCall::Status, 1, TSysFault::DeviceError}});
        EXPECT_EQ(FailureOf([&] { Delete(named); }).code, ioDeviceFailure);
    }
    EXPECT_TRUE(fs::exists(named));
}

// Opening a pipe or a device already acts on it (a reader waiting on a pipe
// is woken, a server sees a client come, a serial port is opened), so such
// a name is never opened, not even to be refused, and stays as it was.
TEST_F(FileFaultsTest, APipeOrADeviceIsNoFilmFileToOpenEmptyOrDelete) {
    struct TEntryCase {
        fs::path name;
        std::function<std::string()> changed; // what became of it, "" for nothing
        bool ours;                            // made by the test: a delete may be pointed at it
    };
    std::vector<TEntryCase> entries;
#ifdef _WIN32
    // A pipe whose server would see a client come.
    const std::wstring pipeName =
        L"\\\\.\\pipe\\videoteka-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE pipe =
        CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                         PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    OVERLAPPED waiting{};
    const auto clientCame = [&]() -> std::string {
        // Waiting for a client still, or one has come (and maybe gone).
        if (ConnectNamedPipe(pipe, &waiting) || GetLastError() != ERROR_IO_PENDING)
            return "a client came";
        CancelIo(pipe);
        return "";
    };
    entries.push_back({fs::path(pipeName), clientCame, true});
    // The null device, by its name and as the last part of a name in a
    // folder; the other device names only by their rule (DeviceNamesTest),
    // so that nothing here ever opens a port, a volume or a drive.
    for (const fs::path& device : {TRedirectedStream::NullDevice(), folder.Path() / "nul.dat"})
        entries.push_back({device, [] { return std::string(); }, false});
#else
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const auto typeIs = [](const fs::path& entry, fs::file_type type) {
        return [=] { return fs::symlink_status(entry).type() == type ? "" : "its type changed"; };
    };
    entries.push_back({fifo, typeIs(fifo, fs::file_type::fifo), true});
    // A device node of the test's own, the same device as /dev/null, where
    // the system lets us make one.
    const fs::path device = folder.Path() / "device";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        entries.push_back({device, typeIs(device, fs::file_type::character), true});
#endif
    OpenEarlier();
    for (const TEntryCase& entry : entries) {
        SCOPED_TRACE(entry.name.string());
        std::vector<std::function<void()>> commands = {[&] { Open(entry.name); },
                                                       [&] { Create(entry.name); }};
        if (entry.ours)
            commands.push_back([&] { Delete(entry.name); });
        for (const auto& command : commands) {
            TInjectedFaults calls;
            const TFailure failure = FailureOf(command);
            EXPECT_EQ(failure.code, ioAccessDenied);
            EXPECT_EQ(failure.message, "File access denied");
            EXPECT_EQ(calls.Calls(TSysCall::Open), 0);
            EXPECT_EQ(calls.Calls(TSysCall::Remove), 0);
#ifdef _WIN32
            // Asking for its attributes would open it too.
            EXPECT_EQ(calls.Calls(TSysCall::Status) + calls.Calls(TSysCall::Lookup), 0);
#endif
        }
        EXPECT_EQ(entry.changed(), "");
    }
#ifdef _WIN32
    CloseHandle(pipe);
#endif
    // Nothing was loaded from them, and the file bound before is untouched.
    EXPECT_EQ(recordsLoaded, 2);
    EXPECT_EQ(ReadBytes(earlier), BytesOf({kFilmA, kFilmB}));
}

#ifndef _WIN32
TEST_F(FileFaultsTest, WritingToAPipeWithNoReaderFailsInsteadOfEndingTheProcess) {
    os::StartUp();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
    CreateFilmFile(session, u"");
    const TFailure failure = FailureOf([&] { Write(); });
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_EQ(failure.code, ioBrokenPipe);
    EXPECT_EQ(failure.message, "I/O error 109");
}
#endif

#ifndef _WIN32
// Whatever the standard output is, the empty name writes the record into it:
// a stream has nothing to force, and the system's saying so is no failure;
// a stream that fails to force is one.
class TStandardOutputTo {
public:
    explicit TStandardOutputTo(int fd) {
        std::cout.flush();
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(fd, STDOUT_FILENO);
    }
    ~TStandardOutputTo() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    TStandardOutputTo(const TStandardOutputTo&) = delete;
    TStandardOutputTo& operator=(const TStandardOutputTo&) = delete;

private:
    int saved_ = -1;
};

bool MakePipe(int& writer, int& reader) {
    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    reader = ends[0];
    writer = ends[1];
    return true;
}

bool MakeTerminal(int& writer, int& reader) {
    reader = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (reader < 0 || ::grantpt(reader) != 0 || ::unlockpt(reader) != 0)
        return false;
    writer = ::open(::ptsname(reader), O_RDWR | O_NOCTTY);
    termios raw{};
    if (writer < 0 || ::tcgetattr(writer, &raw) != 0)
        return false;
    ::cfmakeraw(&raw); // the bytes as they are, no line endings made of them
    return ::tcsetattr(writer, TCSANOW, &raw) == 0;
}

bool MakeNullDevice(int& writer, int& reader) {
    reader = -1;
    writer = ::open("/dev/null", O_WRONLY);
    return writer >= 0;
}

bool MakeSocket(int& writer, int& reader) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return false;
    writer = ends[0];
    reader = ends[1];
    return true;
}

TBytes Drain(int reader) {
    TBytes bytes;
    if (::fcntl(reader, F_SETFL, O_NONBLOCK) != 0)
        return bytes;
    std::uint8_t chunk[256];
    for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    return bytes;
}

TEST_F(FileFaultsTest, TheEmptyNameWritesIntoAStandardOutputOfAnyKind) {
    const struct {
        const char* name;
        bool (*make)(int& writer, int& reader);
        TSysFault syncFault;
    } kinds[] = {
        {"a pipe", MakePipe, TSysFault::None},
        {"a terminal", MakeTerminal, TSysFault::None},
        {"the null device", MakeNullDevice, TSysFault::None},
        {"a socket", MakeSocket, TSysFault::None},
        {"a pipe that fails to force", MakePipe, TSysFault::DeviceError},
    };
    filmBuffer = kFilmA;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        int writer = -1;
        int reader = -1;
        ASSERT_TRUE(kind.make(writer, reader));
        TFailure created;
        TFailure written;
        bool fired = false;
        {
            const TStandardOutputTo output(writer);
            std::vector<TInjectedFaults::TAt> faults;
            if (kind.syncFault != TSysFault::None)
                faults.push_back({TSysCall::Sync, 1, kind.syncFault});
            TInjectedFaults injected(faults);
            created = FailureOf([&] { CreateFilmFile(session, u""); });
            written = FailureOf([&] { Write(); });
            fired = injected.AllFired();
        }
        EXPECT_TRUE(fired);
        EXPECT_EQ(created.code, ioOk) << created.message;
        EXPECT_EQ(written.code, CodeOfFault(kind.syncFault)) << written.message;
        // A stream is not cut back: the record is there either way.
        if (reader >= 0) {
            EXPECT_EQ(Drain(reader), BytesOf(kFilmA));
            ::close(reader);
        }
        ::close(writer);
    }
}
#endif

// ---- Failures that no code names ----

// The system's own word for what went wrong, never a cause that was not the
// cause: a failure the film-file codes have no word for is shown as the
// system's general failure.
TEST_F(FileFaultsTest, AFailureNoCodeNamesIsNeverShownAsAccessDenied) {
    const struct {
        const char* name;
        TSysCall call;
        std::function<void()> command;
    } commands[] = {
        {"creating", TSysCall::Open, [&] { Create(missing); }},
        {"loading", TSysCall::Read, [&] { Open(named); }},
        {"writing", TSysCall::Write,
         [&] {
             Open(earlier);
             Write();
         }},
        {"deleting", TSysCall::Remove, [&] { Delete(earlier); }},
    };
    const TIoResult code = CodeOfFault(TSysFault::Unlisted);
    ASSERT_NE(code, ioAccessDenied);
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        TInjectedFaults faults({{command.call, 1, TSysFault::Unlisted}});
        const TFailure failure = FailureOf(command.command);
        EXPECT_TRUE(faults.AllFired());
        EXPECT_EQ(failure.code, code);
        EXPECT_EQ(failure.message, "I/O error " + std::to_string(static_cast<int>(code)));
    }
}

// ---- Memory ----

// A sparse file of that many bytes; through the file layer, since the C++
// library of the Windows cross-build cannot lengthen a file as far as a
// terabyte.
fs::path SparseFile(const fs::path& name, std::uint64_t size) {
    WriteBytes(name, {});
    os::TFile file;
    if (os::OpenExistingFile(name.u16string(), file) != ioOk)
        return {};
    return os::SetFileSize(file.Handle(), size) == ioOk ? name : fs::path();
}

// Why opening the file failed, if not for the film file: were the load let
// through, it fails at its first read rather than read on.
std::string RefusalToLoad(const std::function<void()>& open) {
    TInjectedFaults faults({{TSysCall::Read, 1, TSysFault::DeviceError}});
    try {
        open();
    } catch (const EInOutError& error) {
        return "the film file's own failure: " + std::string(error.what());
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Not just against a cap a test sets: against what the machine has.
TEST_F(FileFaultsTest, AFileLargerThanTheMachinesMemoryIsRefused) {
    const std::uint64_t size = std::uint64_t{1} << 40; // a terabyte
    const fs::path huge = SparseFile(folder.Path() / "huge.dat", size);
    ASSERT_FALSE(huge.empty());
    ASSERT_EQ(os::MemoryCap(), 0u);
    EXPECT_EQ(RefusalToLoad([&] { Open(huge); }),
              "Not enough memory to load " + std::to_string(size / FilmRecordSize) + " films");
    EXPECT_EQ(recordsLoaded, 0);
}

#ifdef __linux__
// The address space the process already uses.
std::uint64_t AddressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    unsigned long long pages = 0;
    if (statm && std::fscanf(statm, "%llu", &pages) != 1)
        pages = 0;
    if (statm)
        std::fclose(statm);
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Under `ulimit -v` the process gets what the limit leaves of its address
// space, not the whole limit: a table that fits the limit but not what is
// left of it is refused.
TEST_F(FileFaultsTest, UnderAnAddressSpaceLimitWhatIsInUseCounts) {
    const std::uint64_t inUse = AddressSpaceInUse();
    const std::uint64_t room = std::uint64_t{64} << 20;
    // More than the limit leaves, less than the limit itself.
    const std::uint64_t table = room + inUse / 2;
    if (table > os::AvailableMemory())
        GTEST_SKIP() << "the address space in use is larger than the memory that could tell";
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    if (before.rlim_cur != RLIM_INFINITY && before.rlim_cur < inUse + room)
        GTEST_SKIP() << "the address space is limited already";
    const std::uint64_t records = table / FilmRowBytes + 1;
    const fs::path large = SparseFile(folder.Path() / "large.dat", records * FilmRecordSize);
    ASSERT_FALSE(large.empty());

    rlimit lowered = before;
    lowered.rlim_cur = inUse + room;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
    const std::string refused = RefusalToLoad([&] { Open(large); });
    ::setrlimit(RLIMIT_AS, &before);
    EXPECT_EQ(refused, "Not enough memory to load " + std::to_string(records) + " films");
}
#endif

TEST_F(FileFaultsTest, AFileTooLargeForMemoryIsRefusedBeforeAnyFilmIsLoaded) {
    // A sparse file of some tens of gigabytes against a machine's memory,
    // in small: a hundred thousand films against a megabyte.
    const fs::path large = folder.Path() / "large.dat";
    WriteBytes(large, TBytes(100'000 * FilmRecordSize, 0x41));
    os::SetMemoryCap(1 << 20);
    std::string refused;
    try {
        Open(large);
    } catch (const std::runtime_error& error) {
        refused = error.what();
    }
    os::SetMemoryCap(0);
    EXPECT_EQ(refused, "Not enough memory to load 100000 films");
    EXPECT_EQ(recordsLoaded, 0);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(filmFile.State(), TState::Closed);
}

TEST_F(FileFaultsTest, ARedirectedInputTooLargeForMemoryIsRefusedToo) {
    const fs::path large = folder.Path() / "large.dat";
    WriteBytes(large, TBytes(100'000 * FilmRecordSize, 0x41));
    TRedirectedStream input(TRedirectedStream::TStream::Input, large);
    CreateFilmFile(session, u""); // binds the empty name
    os::SetMemoryCap(1 << 20);
    std::string refused;
    try {
        OpenAndLoadFilmFile(session, grid, u"");
    } catch (const std::runtime_error& error) {
        refused = error.what();
    }
    os::SetMemoryCap(0);
    EXPECT_EQ(refused, "Not enough memory to load 100000 films");
    EXPECT_EQ(recordsLoaded, 0);
}

} // namespace
