// A record the user is told is written is on the disk, and in the file the
// user loaded as it was loaded: not in the system's memory waiting for a
// flush a power cut never lets happen, and not over or after films another
// program put there in the meantime.

#include "filmfile/EInOutError.h"
#include "filecommands/FileCommands.h"
#include "filecommands/TFilmSession.h"
#include "os/Faults.h"
#include "os/TIoResult.h"
#include "table/TStringGrid.h"

#include "tests/filecommands/FileCommandsFixture.h"
#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TCurrentFolder.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The system calls a command makes, in order, and how it failed, if it did.
std::vector<TSysCall> CallsOf(const std::function<void()>& command, TFailure& failure) {
    std::vector<TSysCall> calls;
    os::SetFaultPlan([&](TSysCall call) {
        calls.push_back(call);
        return TSysFault::None;
    });
    failure = FailureOf(command);
    os::SetFaultPlan({});
    return calls;
}

// The same for a command that must not fail.
std::vector<TSysCall> CallsOf(const std::function<void()>& command) {
    TFailure failure;
    const std::vector<TSysCall> calls = CallsOf(command, failure);
    EXPECT_EQ(failure.code, ioOk) << failure.message;
    return calls;
}

long Count(const std::vector<TSysCall>& calls, TSysCall call) {
    return std::count(calls.begin(), calls.end(), call);
}

// Makes the first call of a kind fail, and runs `meanwhile` just before,
// as another program would act between two calls of this one.
void FailFirst(TSysCall failing, TSysFault fault, std::function<void()> meanwhile) {
    auto done = std::make_shared<bool>(false);
    os::SetFaultPlan([=](TSysCall call) {
        if (call != failing || *done)
            return TSysFault::None;
        *done = true; // the other program's own calls go through
        meanwhile();
        return fault;
    });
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
    EXPECT_EQ(Count(calls, TSysCall::Sync), 1);
    EXPECT_EQ(Count(calls, TSysCall::SyncFolder), 0);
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

// EROFS and EINVAL too: a pipe or a terminal answers them for having
// nothing to force, but a film file that answers them did not reach the disk.
INSTANTIATE_TEST_SUITE_P(FilmFile, SyncFailure,
                         testing::Values(TSysFault::DeviceError, TSysFault::DiskFull,
                                         TSysFault::ReadOnlyDisk, TSysFault::InvalidArgument));

// Between this window's write and its failed sync, another copy of the
// program may add a film of its own and force it, or empty the file and
// write one: taking this window's record back must not take that one away.
TEST_F(DurableWrite, AFailedSyncTakesBackNoFilmAnotherWroteMeanwhile) {
    const fs::path others = folder.Path() / "others.dat";
    WriteBytes(others, BytesOf(kFilmA));
    TFilmSession other;
    TStringGrid otherGrid;
    const struct {
        const char* name;
        bool aCreates; // this window made the file empty rather than loading it
        std::function<void()> meanwhile;
        TBytes want;
    } cases[] = {
        {"another adds a film", false,
         [&] {
             OpenAndLoadFilmFile(other, otherGrid, named.u16string());
             WriteFilmBufferAndClose(other);
         },
         BytesOf({kFilmC, kFilmD, kFilmE, kFilmE, kFilmE})},
        // As long as this window's record: the size alone cannot tell.
        {"another empties it and writes a film of its own", true,
         [&] {
             OpenAndLoadFilmFile(other, otherGrid, others.u16string());
             CreateFilmFile(other, named.u16string());
             WriteFilmBufferAndClose(other);
         },
         BytesOf(kFilmA)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(named, BytesOf({kFilmC, kFilmD, kFilmE}));
        if (c.aCreates)
            Create(named);
        else
            Open(named);
        FailFirst(TSysCall::Sync, TSysFault::DeviceError, c.meanwhile);
        const TFailure failure = FailureOf([&] { Write(); });
        os::SetFaultPlan({});
        EXPECT_EQ(failure.code, ioDeviceFailure);
        EXPECT_EQ(ReadBytes(named), c.want);
    }
}

// Emptied only in the system's memory, a file would hold its old films again
// after a power cut: the emptying is forced as a removal is.
TEST_F(DurableWrite, AnEmptiedFileIsForcedOntoTheDiskBeforeItCounts) {
    const std::vector<TSysCall> calls = CallsOf([&] { Create(earlier); });
    EXPECT_EQ(Count(calls, TSysCall::Sync), 1);
#ifndef _WIN32
    EXPECT_TRUE(MadeAfter(calls, TSysCall::Sync, TSysCall::Truncate));
#endif
    EXPECT_EQ(ReadBytes(earlier), TBytes());
}

struct TEmptyingFault {
    const char* name;
    TSysCall call;
    bool emptied; // whether the file is empty after the failure
};

void PrintTo(const TEmptyingFault& fault, std::ostream* out) {
    *out << fault.name;
}

class EmptyingFailure : public FileCommandsTest,
                        public testing::WithParamInterface<TEmptyingFault> {};

TEST_P(EmptyingFailure, FailsTheCreateWithItsOwnCode) {
    {
        TInjectedFaults faults({{GetParam().call, 1, TSysFault::DeviceError}});
        const TFailure failure = FailureOf([&] { Create(earlier); });
        EXPECT_TRUE(faults.AllFired());
        EXPECT_EQ(failure.code, ioDeviceFailure);
        EXPECT_EQ(failure.message, "I/O error 1117");
    }
    EXPECT_EQ(filmFile.State(), TState::Closed);
    EXPECT_EQ(ReadBytes(earlier), GetParam().emptied ? TBytes() : BytesOf({kFilmA, kFilmB}));
}

const TEmptyingFault kEmptyingFaults[] = {
// Windows empties the file as it opens it: there is no call of its own to fail.
#ifndef _WIN32
    {"Emptying", TSysCall::Truncate, false},
#endif
    {"ForcingTheEmptiedFile", TSysCall::Sync, true},
};

INSTANTIATE_TEST_SUITE_P(FilmFile, EmptyingFailure, testing::ValuesIn(kEmptyingFaults),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Windows keeps folders in a journal of its own and gives no handle to force
// one by; POSIX forces the folder itself.
TEST_F(DurableWrite, ANewFileAndADeletedOneAreForcedInTheirFolder) {
    const fs::path fresh = folder.Path() / "fresh.dat";
    std::vector<TSysCall> calls = CallsOf([&] { Create(fresh); });
    EXPECT_EQ(Count(calls, TSysCall::SyncFolder), 1);
    EXPECT_EQ(Count(calls, TSysCall::Sync), 0); // the new file itself holds nothing yet

    calls = CallsOf([&] { Delete(named); });
    EXPECT_EQ(Count(calls, TSysCall::SyncFolder), 1);
    EXPECT_TRUE(MadeAfter(calls, TSysCall::SyncFolder, TSysCall::Remove));

    // Emptying a file changes no folder.
    calls = CallsOf([&] { Create(earlier); });
    EXPECT_EQ(Count(calls, TSysCall::SyncFolder), 0);
}

TEST_F(DurableWrite, AFolderThatCannotBeForcedFailsTheCommand) {
    const fs::path fresh = folder.Path() / "fresh.dat";
    {
        TInjectedFaults faults({{TSysCall::SyncFolder, 1, TSysFault::DeviceError}});
        EXPECT_EQ(FailureOf([&] { Create(fresh); }).code, ioDeviceFailure);
    }
    EXPECT_EQ(filmFile.State(), TState::Closed);
    {
        TInjectedFaults faults({{TSysCall::SyncFolder, 1, TSysFault::DeviceError}});
        EXPECT_EQ(FailureOf([&] { Delete(named); }).code, ioDeviceFailure);
    }
}

// The folder is opened to be forced before the name is removed, so that a
// failure to open it leaves the file where it was.
TEST_F(DurableWrite, ADeleteWhoseFolderCannotBeOpenedDeletesNothing) {
    {
        TInjectedFaults faults({{TSysCall::Open, 1, TSysFault::TooManyFiles}});
        EXPECT_EQ(FailureOf([&] { Delete(named); }).code, ioTooManyOpenFiles);
        EXPECT_TRUE(faults.AllFired());
    }
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE}));
}
#endif

// ---- Another program's changes are not written over ----

// Two windows on one file: this test's session is A; `other` is B.
class ChangedUnderTheWrite : public FileCommandsTest {
public:
    void OtherOpens() { OpenAndLoadFilmFile(other, otherGrid, named.u16string()); }
    // B writes a film of its own, unlike anything A could write there: a
    // record of A's written over it would show.
    void OtherWrites() {
        other.FilmBuffer = kFilmA;
        WriteFilmBufferAndClose(other);
    }
    void OtherCreates() { CreateFilmFile(other, named.u16string()); }
    void OtherDeletes() { DeleteFilmFile(other, named.u16string()); }

protected:
    std::optional<TBytes> NamedBytes() const {
        return fs::exists(named) ? std::optional<TBytes>(ReadBytes(named)) : std::nullopt;
    }

    TFilmSession other;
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
        EXPECT_EQ(failure.code, ioOk) << failure.message;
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
         EXPECT_EQ(FailureOf([&] { t.OtherDeletes(); }).code, static_cast<TIoResult>(ERROR_SHARING_VIOLATION));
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
// that the write made again is not taken for another program's change: here
// part of a record that could not be taken back.
TEST_F(ChangedUnderTheWrite, AFailedWriteOfItsOwnIsNoChangeByAnother) {
    Open(named);
    {
        TInjectedFaults faults({{TSysCall::Write, 1, TSysFault::Short},
                                {TSysCall::Write, 2, TSysFault::DiskFull},
                                {TSysCall::Truncate, 1, TSysFault::DeviceError}});
        EXPECT_EQ(FailureOf([&] { Write(); }).code, ioDiskFull);
        EXPECT_TRUE(faults.AllFired());
    }
    ASSERT_GT(ReadBytes(named).size(), 3 * FilmRecordSize);
    Write();
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE, kFilmE}));
}

// The system's own failures are never shown as another program's change,
// which would let go of a file nobody changed: Windows has a number of its
// own for a file it no longer takes the handle for, the same as the one the
// program shows for a change by another.
TEST_F(ChangedUnderTheWrite, AFailureOfTheSystemIsNoChangeByAnother) {
    for (const TSysCall call : {TSysCall::Status, TSysCall::Write, TSysCall::Sync}) {
        SCOPED_TRACE(static_cast<int>(call));
        Open(named);
        TFailure failure;
        {
            TInjectedFaults faults({{call, 1, TSysFault::StaleFile}});
            failure = FailureOf([&] { Write(); });
            EXPECT_TRUE(faults.AllFired());
        }
        EXPECT_EQ(failure.code, CodeOfFault(TSysFault::StaleFile));
        EXPECT_EQ(failure.message, "I/O error " + std::to_string(static_cast<int>(failure.code)));
        EXPECT_EQ(filmFile.State(), TState::Open);
        EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE}));
    }
}

#ifdef __linux__
// ---- Real devices and real folders ----

// What a child process found: why the test cannot run here ("" when it
// can), and what went wrong ("" when nothing did).
struct TChildResult {
    std::string skipped;
    std::string failure;
};

// Runs `body` in a child process once `prepare` has made the child what the
// test needs (mounts of its own, an ordinary user), so that none of it
// reaches this process. Each answers what went wrong, "" when nothing did,
// or "skip: " and the reason the system does not allow it.
TChildResult InChild(const std::function<std::string()>& prepare,
                     const std::function<std::string()>& body) {
    int ends[2];
    if (::pipe(ends) != 0)
        return {"", "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string said;
        try {
            said = prepare();
            if (said.empty())
                said = body();
        } catch (const std::exception& e) {
            said = e.what();
        }
        int status = 0;
        if (said.rfind("skip: ", 0) == 0) {
            said.erase(0, 6);
            status = 77;
        } else if (!said.empty()) {
            status = 1;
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

bool WriteTo(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// Mounts that this process alone sees and that go when it ends: in a user
// namespace of its own, which the system may give anybody, so that a
// developer who is not root runs these tests too; or else in a mount
// namespace, which only an administrator may make.
std::string MakePrivateMounts() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    std::string why;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        // Itself inside as outside, so that what it makes is its own.
        if (!WriteTo("/proc/self/setgroups", "deny") ||
            !WriteTo("/proc/self/uid_map",
                     std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !WriteTo("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return std::string("skip: the user namespace takes no ids: ") + std::strerror(errno);
    } else {
        why = std::string("no user namespace of its own (") + std::strerror(errno) + ")";
        if (::unshare(CLONE_NEWNS) != 0)
            return "skip: " + why + " and no mount namespace of its own (" + std::strerror(errno) +
                   ")";
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("skip: mounts cannot be made private: ") + std::strerror(errno);
    return "";
}

TChildResult WithPrivateMounts(const std::function<std::string()>& body) {
    return InChild(MakePrivateMounts, body);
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

// The folders the process holds open, by their paths: while a folder is
// forced, the one being forced is among them.
std::set<fs::path> OpenFolders() {
    std::set<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        const fs::path target = fs::read_symlink(it->path(), ignored);
        // The listing's own descriptor is of /proc.
        if (target.is_absolute() && target.string().rfind("/proc/", 0) != 0 &&
            fs::is_directory(target, ignored))
            folders.insert(target);
    }
    return folders;
}

// The folder forced is the one whose entry changed: the file's own, or, for
// a link to nothing, the folder where the link leads, which a relative link
// gives from the link's folder, not from the current one.
TEST_F(DurableWrite, TheFolderForcedIsTheOneWhereTheEntryChanged) {
    const fs::path work = folder.Path() / "work";
    const fs::path shelf = folder.Path() / "shelf";
    fs::create_directory(work);
    fs::create_directory(shelf);
    WriteBytes(shelf / "old.dat", BytesOf(kFilmA));
    fs::create_symlink("target.dat", shelf / "link.dat");
    const TCurrentFolder current(work); // any folder but the files'
    const struct {
        const char* name;
        std::function<void()> command;
        fs::path made;
    } cases[] = {
        {"a new file", [&] { Create(shelf / "fresh.dat"); }, shelf / "fresh.dat"},
        {"a deleted file", [&] { Delete(shelf / "old.dat"); }, {}},
        {"through a relative link to nothing", [&] { Create(shelf / "link.dat"); },
         shelf / "target.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<fs::path> before = OpenFolders();
        std::vector<std::set<fs::path>> forced;
        os::SetFaultPlan([&](TSysCall call) {
            if (call == TSysCall::SyncFolder) {
                std::set<fs::path> opened;
                for (const fs::path& open : OpenFolders())
                    if (before.count(open) == 0)
                        opened.insert(open);
                forced.push_back(opened);
            }
            return TSysFault::None;
        });
        const TFailure failure = FailureOf(c.command);
        os::SetFaultPlan({});
        EXPECT_EQ(failure.message, "");
        EXPECT_EQ(forced, std::vector<std::set<fs::path>>{{fs::canonical(shelf)}});
        if (!c.made.empty()) {
            EXPECT_TRUE(fs::is_regular_file(c.made));
        }
    }
    EXPECT_TRUE(fs::is_empty(work));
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
        return Expect("the failure", failure.code, ioDiskFull) +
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
            wrong += Expect("a failure", failure.code, ioAccessDenied) +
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

// A drop folder: one its user may write into but not read, so that it
// cannot be opened to be forced. What the user asks for there is done all
// the same, and the user is told so.
class DropFolder : public FileCommandsTest {
protected:
    void SetUp() override {
        fs::create_directory(drop);
        fs::create_directory(shelf);
        // Root passes by a folder's permissions: the folders are given to
        // an ordinary user, whom the child process then becomes.
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody)
                GTEST_SKIP() << "no ordinary user to become";
            owner = nobody->pw_uid;
            group = nobody->pw_gid;
            fs::permissions(folder.Path(), fs::perms::others_exec, fs::perm_options::add);
            ASSERT_EQ(::chown(drop.c_str(), owner, group), 0);
            ASSERT_EQ(::chown(shelf.c_str(), owner, group), 0);
        }
        fs::permissions(drop, fs::perms::owner_write | fs::perms::owner_exec); // -wx------
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(drop, fs::perms::owner_all, ignored); // to be cleared away
    }

    // The body, run by the folders' owner, answers what went wrong.
    TChildResult AsTheOwner(const std::function<std::string()>& body) {
        return InChild(
            [&]() -> std::string {
                if (::geteuid() == 0 &&
                    (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
                     ::setresuid(owner, owner, owner) != 0))
                    return std::string("skip: cannot become an ordinary user: ") +
                           std::strerror(errno);
                const int fd = ::open(drop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    return "skip: the drop folder can be read all the same";
                }
                return "";
            },
            body);
    }

    const fs::path drop = folder.Path() / "drop";
    const fs::path shelf = folder.Path() / "shelf";
    uid_t owner = 0;
    gid_t group = 0;
};

TEST_F(DropFolder, TakesANewFileAndGivesItUpAndSaysSo) {
    const TChildResult result = AsTheOwner([&]() -> std::string {
        const fs::path fresh = drop / "fresh.dat";
        const TFailure created = FailureOf([&] { Create(fresh); });
        std::string wrong = Expect("creating", created.message, std::string()) +
                            Expect("the state", filmFile.State(), TState::Open) +
                            Expect("the new file", fs::exists(fresh), true);
        const TFailure written = FailureOf([&] { Write(); });
        wrong += Expect("writing", written.message, std::string()) +
                 Expect("the record", ReadBytes(fresh), BytesOf(kZeroFilm));
        const TFailure deleted = FailureOf([&] { Delete(fresh); });
        wrong += Expect("deleting", deleted.message, std::string()) +
                 Expect("the deleted file", fs::exists(fresh), false);
        return wrong + Expect("deleting again", FailureOf([&] { Delete(fresh); }).code,
                              ioFileNotFound);
    });
    if (!result.skipped.empty())
        GTEST_SKIP() << result.skipped;
    EXPECT_EQ(result.failure, "");
}

// Through a link to nothing the file is made where the link leads, and it
// is that folder that changes and is forced: here the link's own folder
// could not be.
TEST_F(DropFolder, ALinkToNothingIsMadeWhereItLeadsAndThatFolderIsForced) {
    const TChildResult result = AsTheOwner([&]() -> std::string {
        const fs::path link = drop / "link.dat";
        fs::create_symlink(shelf / "target.dat", link);
        TFailure failure;
        const std::vector<TSysCall> calls = CallsOf([&] { Create(link); }, failure);
        return Expect("creating", failure.message, std::string()) +
               Expect("the folders forced", Count(calls, TSysCall::SyncFolder), 1L) +
               Expect("the file made", fs::is_regular_file(shelf / "target.dat"), true) +
               Expect("the link", fs::is_symlink(link), true);
    });
    if (!result.skipped.empty())
        GTEST_SKIP() << result.skipped;
    EXPECT_EQ(result.failure, "");
}
#endif

} // namespace
