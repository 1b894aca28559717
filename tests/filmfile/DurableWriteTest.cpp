// A record the user is told is written is on the disk, and in the file the
// user loaded as it was loaded: not in the system's memory waiting for a
// flush a power cut never lets happen, and not over or after films another
// program put there in the meantime.

#include "filmfile/EInOutError.h"
#include "filmfile/FileCommands.h"
#include "filmfile/TFilmSession.h"
#include "filmfile/TIoResult.h"
#include "filmfile/os/Os.h"
#include "table/TStringGrid.h"

#include "FileCommandsFixture.h"
#include "FilmFileTesting.h"
#include "TInjectedFaults.h"
#include "TTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using os::TSysCall;
using os::TSysFault;
using TState = TFilmFile::TState;

// The system calls a command makes, in order.
std::vector<TSysCall> CallsOf(const std::function<void()>& command) {
    std::vector<TSysCall> calls;
    os::SetFaultPlan([&](TSysCall call) {
        calls.push_back(call);
        return TSysFault::None;
    });
    const TFailure failure = FailureOf(command);
    os::SetFaultPlan({});
    EXPECT_EQ(failure.code, 0) << failure.message;
    return calls;
}

// Whether `later` is made after the last `earlier` call.
bool MadeAfter(const std::vector<TSysCall>& calls, TSysCall later, TSysCall earlier) {
    const auto last = std::find(calls.rbegin(), calls.rend(), earlier);
    return last != calls.rend() && std::find(calls.rbegin(), last, later) != last;
}

// ---- On the disk before it counts ----

using DurableWrite = FileCommandsTest;

TEST_F(DurableWrite, TheRecordIsForcedToTheDiskBeforeTheFileIsClosed) {
    Open(named);
    const std::vector<TSysCall> calls = CallsOf([&] { Write(); });
    EXPECT_EQ(std::count(calls.begin(), calls.end(), TSysCall::Sync), 1);
    EXPECT_TRUE(MadeAfter(calls, TSysCall::Sync, TSysCall::Write));
    EXPECT_TRUE(MadeAfter(calls, TSysCall::Close, TSysCall::Sync));
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE, kFilmE}));
}

class SyncFailure : public FileCommandsTest, public testing::WithParamInterface<TSysFault> {};

TEST_P(SyncFailure, FailsTheWriteWithItsOwnCodeAndTakesTheRecordBack) {
    Open(named);
    {
        TInjectedFaults faults({{TSysCall::Sync, 1, GetParam()}});
        EXPECT_EQ(FailureOf([&] { Write(); }).code, CodeOfFault(GetParam()));
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE}));
    // Not closed, as after any failed write; the write made again goes into
    // the same place, so the record is there once.
    EXPECT_EQ(filmFile.State(), TState::Open);
    Write();
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE, kFilmE}));
}

INSTANTIATE_TEST_SUITE_P(FilmFile, SyncFailure,
                         testing::Values(TSysFault::DeviceError, TSysFault::DiskFull));

#ifndef _WIN32
// Windows keeps folders in a journal of its own and gives no handle to force
// one by; POSIX forces the folder itself.
TEST_F(DurableWrite, ANewFileAndADeletedOneAreForcedInTheirFolder) {
    const fs::path fresh = folder.Path() / "fresh.dat";
    std::vector<TSysCall> calls = CallsOf([&] { Create(fresh); });
    EXPECT_EQ(std::count(calls.begin(), calls.end(), TSysCall::Sync), 1);
    EXPECT_TRUE(MadeAfter(calls, TSysCall::Sync, TSysCall::Open)); // the folder's open

    calls = CallsOf([&] { Delete(named); });
    EXPECT_TRUE(MadeAfter(calls, TSysCall::Sync, TSysCall::Remove));

    // Emptying a file changes no folder.
    calls = CallsOf([&] { Create(earlier); });
    EXPECT_EQ(std::count(calls.begin(), calls.end(), TSysCall::Sync), 0);
}

TEST_F(DurableWrite, AFolderThatCannotBeForcedFailsTheCommand) {
    const fs::path fresh = folder.Path() / "fresh.dat";
    {
        TInjectedFaults faults({{TSysCall::Sync, 1, TSysFault::DeviceError}});
        EXPECT_EQ(FailureOf([&] { Create(fresh); }).code, ioDeviceFailure);
    }
    EXPECT_EQ(filmFile.State(), TState::Closed);
    {
        TInjectedFaults faults({{TSysCall::Sync, 1, TSysFault::DeviceError}});
        EXPECT_EQ(FailureOf([&] { Delete(named); }).code, ioDeviceFailure);
    }
}
#endif

// ---- Another program's changes are not written over ----

// Two windows on one file: this test's session is A; `other` is B.
class ChangedUnderTheWrite : public FileCommandsTest {
public:
    void OtherOpens() { OpenAndLoadFilmFile(other.Session(), otherGrid, named.u16string()); }
    void OtherWrites() { WriteFilmBufferAndClose(other.Session()); }
    void OtherCreates() { CreateFilmFile(other.Session(), named.u16string()); }
    void OtherDeletes() { DeleteFilmFile(other.Session(), named.u16string()); }

protected:
    std::optional<TBytes> NamedBytes() const {
        return fs::exists(named) ? std::optional<TBytes>(ReadBytes(named)) : std::nullopt;
    }

    TFilmSessionState other;
    TStringGrid otherGrid;
};

struct TChange {
    const char* name;
    bool aCreates; // A made the file empty rather than loading it
    std::function<void(ChangedUnderTheWrite&)> change;
    bool refused;
};

void PrintTo(const TChange& change, std::ostream* out) {
    *out << change.name;
}

class ChangeByAnother : public ChangedUnderTheWrite, public testing::WithParamInterface<TChange> {};

TEST_P(ChangeByAnother, IsNeverWrittenOver) {
    const TChange& c = GetParam();
    if (c.aCreates)
        Create(named);
    else
        Open(named);
    c.change(*this);
    const std::optional<TBytes> left = NamedBytes();

    const TFailure failure = FailureOf([&] { Write(); });
    if (!c.refused) {
        EXPECT_EQ(failure.code, 0) << failure.message;
        return;
    }
    EXPECT_EQ(failure.code, ioFileChanged);
    EXPECT_EQ(failure.message, "File changed by another program");
    EXPECT_EQ(NamedBytes(), left);
    // Let go of, so that no later write goes there either.
    EXPECT_EQ(filmFile.State(), TState::Closed);
    EXPECT_EQ(FailureOf([&] { Write(); }).code, ioNotOpenForOutput);
    EXPECT_EQ(NamedBytes(), left);

    // Opened afresh, the file as it now is takes the write.
    if (!left)
        return;
    Open(named);
    Write();
    TBytes want = *left;
    const TBytes last = BytesOf(filmBuffer);
    want.resize(want.size() / FilmRecordSize * FilmRecordSize);
    want.insert(want.end(), last.begin(), last.end());
    EXPECT_EQ(NamedBytes(), want);
}

const TChange kChanges[] = {
    {"AnotherAddsAFilm", false,
     [](ChangedUnderTheWrite& t) {
         t.OtherOpens();
         t.OtherWrites();
     },
     true},
    {"AnotherEmptiesIt", false, [](ChangedUnderTheWrite& t) { t.OtherCreates(); }, true},
    {"AnotherEmptiesItAndWritesOne", false,
     [](ChangedUnderTheWrite& t) {
         t.OtherCreates();
         t.OtherWrites();
     },
     true},
    {"AnotherAddsAFilmToTheFileJustMade", true,
     [](ChangedUnderTheWrite& t) {
         t.OtherOpens();
         t.OtherWrites();
     },
     true},
    {"AnotherOnlyLoadsIt", false, [](ChangedUnderTheWrite& t) { t.OtherOpens(); }, false},
// Windows will not delete a file another holds open without delete
// sharing, which is how the file is opened; POSIX deletes it, and a
// record written into it then would be gone with it.
#ifdef _WIN32
    {"AnotherCannotDeleteIt", false,
     [](ChangedUnderTheWrite& t) {
         EXPECT_EQ(FailureOf([&] { t.OtherDeletes(); }).code, ERROR_SHARING_VIOLATION);
     },
     false},
#else
    {"AnotherDeletesIt", false, [](ChangedUnderTheWrite& t) { t.OtherDeletes(); }, true},
    {"AnotherDeletesTheFileJustMade", true, [](ChangedUnderTheWrite& t) { t.OtherDeletes(); },
     true},
#endif
};

INSTANTIATE_TEST_SUITE_P(FilmFile, ChangeByAnother, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that failed still leaves the handle knowing the file's size, so
// that the write made again is not taken for another program's change.
TEST_F(ChangedUnderTheWrite, AFailedWriteOfItsOwnIsNoChangeByAnother) {
    Open(named);
    {
        TInjectedFaults faults(
            {{TSysCall::Write, 1, TSysFault::Short}, {TSysCall::Write, 2, TSysFault::DiskFull}});
        EXPECT_EQ(FailureOf([&] { Write(); }).code, ioDiskFull);
    }
    Write();
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE, kFilmE}));
}

#ifdef __linux__
// ---- Real devices ----

// Runs `body` in a child process with mounts of its own (as root, in a mount
// namespace of its own), so that what it mounts is seen by no other process
// and goes when it ends. `body` answers what went wrong, "" when nothing
// did. Answers the reason when the system does not allow it.
struct TChildResult {
    std::string skipped;
    std::string failure;
};

TChildResult WithPrivateMounts(const std::function<std::string()>& body) {
    int ends[2];
    if (::pipe(ends) != 0)
        return {"", "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string said;
        int status = 0;
        if (::unshare(CLONE_NEWNS) != 0) {
            said = std::string("no mount namespace of its own: ") + std::strerror(errno);
            status = 77;
        } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            said = std::string("mounts cannot be made private: ") + std::strerror(errno);
            status = 77;
        } else {
            try {
                said = body();
            } catch (const std::exception& e) {
                said = e.what();
            }
            if (said.rfind("skip: ", 0) == 0) {
                said.erase(0, 6);
                status = 77;
            } else if (!said.empty()) {
                status = 1;
            }
        }
        const ssize_t written = ::write(ends[1], said.data(), said.size());
        ::_exit(written < 0 ? 2 : status);
    }
    ::close(ends[1]);
    std::string said;
    char chunk[256];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return {said, ""};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {"", said.empty() ? "the child process failed" : said};
    return {"", ""};
}

std::string Mount(const char* source, const fs::path& target, const char* type, unsigned long flags,
                  const char* data) {
    if (::mount(source, target.c_str(), type, flags, data) == 0)
        return "";
    return "skip: cannot mount " + target.string() + ": " + std::strerror(errno);
}

// What went wrong, if `got` is not `want`.
template <typename T> std::string Expect(const char* what, const T& got, const T& want) {
    return got == want ? "" : std::string(what) + " is not as it should be; ";
}

using RealDevice = FileCommandsTest;

TEST_F(RealDevice, AFullDiskShowsDiskFullAndKeepsTheFileWhole) {
    const fs::path small = folder.Path() / "small";
    fs::create_directory(small);
    const TChildResult result = WithPrivateMounts([&]() -> std::string {
        // Two pages: one for the films, one for a filler. The films end 16
        // bytes short of their page, so the next record needs a page there
        // is no room for, and the disk is full part of the way through it.
        if (std::string failed = Mount("tmpfs", small, "tmpfs", 0, "size=8k"); !failed.empty())
            return failed;
        const fs::path films = small / "films.dat";
        const TBytes full(60 * FilmRecordSize, 0x41);
        WriteBytes(films, full);
        WriteBytes(small / "filler", TBytes(4096, 0));
        try {
            AppendBytes(small / "more", TBytes(4096, 0));
            return "skip: the small disk is not full";
        } catch (const std::exception&) {
        }
        Open(films);
        const TFailure failure = FailureOf([&] { Write(); });
        return Expect("the failure", failure.code, static_cast<int>(ioDiskFull)) +
               Expect("the message", failure.message, std::string("Disk full")) +
               Expect("the file", ReadBytes(films), full) +
               Expect("the state", filmFile.State(), TState::Open);
    });
    if (!result.skipped.empty())
        GTEST_SKIP() << result.skipped;
    EXPECT_EQ(result.failure, "");
}

TEST_F(RealDevice, AReadOnlyMountChangesNothing) {
    const fs::path shelf = folder.Path() / "shelf";
    fs::create_directory(shelf);
    const fs::path films = shelf / "films.dat";
    WriteBytes(films, BytesOf({kFilmA, kFilmB}));
    const TChildResult result = WithPrivateMounts([&]() -> std::string {
        if (std::string failed = Mount(shelf.c_str(), shelf, nullptr, MS_BIND, nullptr);
            !failed.empty())
            return failed;
        if (std::string failed =
                Mount(nullptr, shelf, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
            !failed.empty())
            return failed;
        std::string wrong;
        const std::vector<std::function<void()>> commands = {
            [&] { Open(films); }, [&] { Create(films); }, [&] { Create(shelf / "new.dat"); },
            [&] { Delete(films); }};
        for (const auto& command : commands) {
            const TFailure failure = FailureOf(command);
            wrong += Expect("a failure", failure.code, static_cast<int>(ioAccessDenied)) +
                     Expect("its message", failure.message, std::string("File access denied"));
        }
        return wrong + Expect("the file", ReadBytes(films), BytesOf({kFilmA, kFilmB})) +
               Expect("the folder", fs::exists(shelf / "new.dat"), false) +
               Expect("the table", recordsLoaded, 0);
    });
    if (!result.skipped.empty())
        GTEST_SKIP() << result.skipped;
    EXPECT_EQ(result.failure, "");
}
#endif

} // namespace
