// Every system call the file commands make, failed in every way in turn,
// over whole sequences of commands: the user sees either the right result
// or the fault's own code, and no film file ever holds bytes that the same
// commands without the fault would not have left there.

#include "filmfile/EInOutError.h"
#include "filecommands/FileCommands.h"
#include "filecommands/TFilmSession.h"
#include "os/TIoResult.h"
#include "table/FilmTable.h"
#include "table/TStringGrid.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TRedirectedStream.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using os::TSysCall;
using os::TSysFault;

enum class TCommand { Create, Open, Write, Delete };

struct TStep {
    TCommand command;
    const char* leaf; // the name typed, in the test's folder; "" is the empty name
};

struct TSequence {
    const char* name;
    std::vector<TStep> steps;
    bool standardStreams; // the empty name's output and input are files of the folder
};

const TSequence kSequences[] = {
    {"NewFile",
     {{TCommand::Create, "new.dat"},
      {TCommand::Open, "films.dat"},
      {TCommand::Write, ""},
      {TCommand::Delete, "films.dat"}},
     false},
    {"ExistingFile",
     {{TCommand::Create, "old.dat"},
      {TCommand::Open, "films.dat"},
      {TCommand::Write, ""},
      {TCommand::Delete, "old.dat"}},
     false},
    {"EmptyName", {{TCommand::Create, ""}, {TCommand::Write, ""}, {TCommand::Open, ""}}, true},
};

// The film files the sequences touch; standard output is "out.dat" and
// standard input "films.dat".
const char* const kLeaves[] = {"films.dat", "old.dat", "new.dat", "out.dat"};

using TSnapshot = std::map<std::string, std::optional<TBytes>>;

TSnapshot Snapshot(const TTempFolder& folder) {
    TSnapshot snapshot;
    for (const char* leaf : kLeaves) {
        const fs::path path = folder.Path() / leaf;
        snapshot[leaf] = fs::exists(path) ? std::optional<TBytes>(ReadBytes(path)) : std::nullopt;
    }
    return snapshot;
}

// Descriptors or handles the process holds: a failure must not leave one
// behind.
long OpenHandles() {
#ifdef _WIN32
    DWORD count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? static_cast<long>(count) : -1;
#else
    std::error_code error;
    long count = 0;
    for (fs::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error ? -1 : count;
#endif
}

struct TRun {
    std::vector<TIoResult> codes;     // per step: ioOk, or the code it failed with
    std::vector<TSnapshot> snapshots; // the folder before the first step and after each
    std::vector<std::vector<std::u16string>> rows;
    std::string otherFailure; // anything thrown that is not a film-file failure
    std::map<TSysCall, int> calls;
    bool faultsFired = false;
    TIoResult nextCommandCode = ioOk; // the command after the faults are gone
    std::size_t nextCommandBytes = 0;
    long leakedHandles = 0;
};

TIoResult RunStep(TFilmSession& session, TStringGrid& grid, const TTempFolder& folder,
            const TStep& step) {
    const std::u16string name = *step.leaf ? folder.Name(step.leaf) : std::u16string();
    try {
        switch (step.command) {
        case TCommand::Create:
            CreateFilmFile(session, name);
            break;
        case TCommand::Open:
            OpenAndLoadFilmFile(session, grid, name);
            break;
        case TCommand::Write:
            WriteFilmBufferAndClose(session);
            break;
        case TCommand::Delete:
            DeleteFilmFile(session, name);
            break;
        }
    } catch (const EInOutError& error) {
        return error.ErrorCode();
    }
    return ioOk;
}

constexpr TSysCall kCalls[] = {TSysCall::Open,  TSysCall::Status,    TSysCall::Truncate,
                               TSysCall::Read,  TSysCall::Write,     TSysCall::Seek,
                               TSysCall::Close, TSysCall::Remove,    TSysCall::Lookup,
                               TSysCall::Sync,  TSysCall::SyncFolder};

TRun RunSequence(const TSequence& sequence, const std::vector<TInjectedFaults::TAt>& faults) {
    TRun run;
    const long handlesBefore = OpenHandles();
    {
        TTempFolder folder;
        WriteBytes(folder.Path() / "films.dat", BytesOf({kFilmA, kFilmB, kFilmC}));
        WriteBytes(folder.Path() / "old.dat", BytesOf({kFilmD, kFilmE}));
        WriteBytes(folder.Path() / "out.dat", {});
        std::optional<TRedirectedStream> output, input;
        if (sequence.standardStreams) {
            output.emplace(TRedirectedStream::TStream::Output, folder.Path() / "out.dat");
            input.emplace(TRedirectedStream::TStream::Input, folder.Path() / "films.dat");
        }
        TFilmSession session;
        TStringGrid grid;
        SetUpFilmTable(grid);

        run.snapshots.push_back(Snapshot(folder));
        {
            TInjectedFaults injected(faults);
            try {
                for (const TStep& step : sequence.steps) {
                    run.codes.push_back(RunStep(session, grid, folder, step));
                    run.snapshots.push_back(Snapshot(folder));
                }
            } catch (const std::exception& e) {
                run.otherFailure = e.what();
            }
            for (TSysCall call : kCalls)
                run.calls[call] = injected.Calls(call);
            run.faultsFired = injected.AllFired();
        }
        for (int row = 0; row < grid.RowCount(); ++row)
            run.rows.push_back(grid.Row(row));

        const TIoResult created = RunStep(session, grid, folder, {TCommand::Create, "next.dat"});
        const TIoResult written = RunStep(session, grid, folder, {TCommand::Write, ""});
        run.nextCommandCode = created != ioOk ? created : written;
        run.nextCommandBytes = ReadBytes(folder.Path() / "next.dat").size();
    }
    run.leakedHandles = OpenHandles() - handlesBefore;
    return run;
}

const TSysFault kFaults[] = {TSysFault::Interrupted, TSysFault::Short,      TSysFault::DeviceError,
                             TSysFault::DiskFull,    TSysFault::WouldBlock, TSysFault::AccessDenied,
                             TSysFault::TooManyFiles};

std::string FaultName(TSysFault fault) {
    switch (fault) {
    case TSysFault::None:
        return "None";
    case TSysFault::Interrupted:
        return "Interrupted";
    case TSysFault::Short:
        return "Short";
    case TSysFault::DeviceError:
        return "DeviceError";
    case TSysFault::DiskFull:
        return "DiskFull";
    case TSysFault::WouldBlock:
        return "WouldBlock";
    case TSysFault::AccessDenied:
        return "AccessDenied";
    case TSysFault::TooManyFiles:
        return "TooManyFiles";
    case TSysFault::ReadOnlyDisk:
        return "ReadOnlyDisk";
    case TSysFault::InvalidArgument:
        return "InvalidArgument";
    case TSysFault::StaleFile:
        return "StaleFile";
    case TSysFault::Unlisted:
        return "Unlisted";
    }
    return "?";
}

std::string CallName(TSysCall call) {
    const char* const names[] = {"Open",  "Status", "Truncate", "Read", "Write",     "Seek",
                                 "Close", "Remove", "Lookup",   "Sync", "SyncFolder"};
    return names[static_cast<int>(call)];
}

struct TCell {
    const TSequence* sequence;
    TSysFault fault;
};

void PrintTo(const TCell& cell, std::ostream* out) {
    *out << cell.sequence->name << " with " << FaultName(cell.fault);
}

// The sequence without any fault, which every run with one is held to.
TRun CleanRun(const TSequence& sequence) {
    TRun clean = RunSequence(sequence, {});
    EXPECT_EQ(clean.otherFailure, "");
    EXPECT_EQ(clean.codes, std::vector<TIoResult>(sequence.steps.size(), ioOk));
    // Every sequence writes a record, which must reach the disk before the
    // write counts: a sync that is never made cannot be seen to fail.
    EXPECT_GE(clean.calls.at(TSysCall::Sync), 1);
    return clean;
}

// The code of the first command that failed, ioOk when none did.
TIoResult FirstFailure(const TRun& run) {
    for (const TIoResult code : run.codes)
        if (code != ioOk)
            return code;
    return ioOk;
}

// What every run with a fault must show: the fault's own code if anything
// failed, and after every step each file as it was at some point of the run
// without the fault; no handle left behind, and the next command working.
void ExpectTheFaultOrTheRightResult(const TRun& run, const TRun& clean, TSysFault fault) {
    ASSERT_EQ(run.otherFailure, "");
    EXPECT_TRUE(run.faultsFired);
    EXPECT_EQ(run.leakedHandles, 0);
    EXPECT_EQ(run.nextCommandCode, ioOk);
    EXPECT_EQ(run.nextCommandBytes, FilmRecordSize);

    if (fault == TSysFault::Interrupted || fault == TSysFault::Short) {
        // Made again or finished by the layer: the user never knows.
        EXPECT_EQ(run.codes, clean.codes);
        EXPECT_EQ(run.snapshots, clean.snapshots);
        EXPECT_EQ(run.rows, clean.rows);
        return;
    }
    // The first command that fails shows the fault; the ones after it may
    // fail for what that left (a write with no file open, say).
    if (const TIoResult code = FirstFailure(run); code != ioOk) {
        EXPECT_EQ(code, CodeOfFault(fault));
    }
    // Never a partial record, a record in the wrong place, or a file the
    // commands never made.
    for (std::size_t step = 0; step < run.snapshots.size(); ++step)
        for (const char* leaf : kLeaves) {
            bool seen = false;
            for (std::size_t earlier = 0; earlier <= step; ++earlier)
                seen = seen || run.snapshots[step].at(leaf) == clean.snapshots[earlier].at(leaf);
            EXPECT_TRUE(seen) << leaf << " after step " << step;
        }
}

class FaultAtEveryCall : public testing::TestWithParam<TCell> {};

TEST_P(FaultAtEveryCall, ShowsTheRightResultOrTheFaultAndKeepsTheFilesWhole) {
    const TCell& cell = GetParam();
    const TRun clean = CleanRun(*cell.sequence);
    ASSERT_FALSE(HasFailure());
    for (const auto& [call, calls] : clean.calls)
        for (int nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE("fault at " + CallName(call) + " call " + std::to_string(nth) + " of " +
                         std::to_string(calls));
            ExpectTheFaultOrTheRightResult(RunSequence(*cell.sequence, {{call, nth, cell.fault}}),
                                           clean, cell.fault);
        }
}

// A file or a folder that could not be forced holds what the user was told
// is there only until the next power cut, whatever word the system has for
// the failure: the command that forced it fails.
class FaultAtEverySync : public testing::TestWithParam<TCell> {};

TEST_P(FaultAtEverySync, FailsTheCommand) {
    const TCell& cell = GetParam();
    const TRun clean = CleanRun(*cell.sequence);
    ASSERT_FALSE(HasFailure());
    for (TSysCall call : {TSysCall::Sync, TSysCall::SyncFolder})
        for (int nth = 1; nth <= clean.calls.at(call); ++nth) {
            SCOPED_TRACE("fault at " + CallName(call) + " call " + std::to_string(nth));
            const TRun run = RunSequence(*cell.sequence, {{call, nth, cell.fault}});
            EXPECT_EQ(FirstFailure(run), CodeOfFault(cell.fault));
            ExpectTheFaultOrTheRightResult(run, clean, cell.fault);
        }
}

template <std::size_t N> std::vector<TCell> AllCells(const TSysFault (&faults)[N]) {
    std::vector<TCell> cells;
    for (const TSequence& sequence : kSequences)
        for (TSysFault fault : faults)
            cells.push_back({&sequence, fault});
    return cells;
}

std::string CellName(const testing::TestParamInfo<TCell>& info) {
    return std::string(info.param.sequence->name) + "_" + FaultName(info.param.fault);
}

INSTANTIATE_TEST_SUITE_P(FilmFile, FaultAtEveryCall, testing::ValuesIn(AllCells(kFaults)),
                         CellName);

// What a file system answers for data it did not force when it has no worse
// word for it: EROFS once a failing disk has stopped its journal, EINVAL for
// a descriptor it cannot force.
const TSysFault kUnforcedFaults[] = {TSysFault::ReadOnlyDisk, TSysFault::InvalidArgument};

INSTANTIATE_TEST_SUITE_P(FilmFile, FaultAtEverySync, testing::ValuesIn(AllCells(kUnforcedFaults)),
                         CellName);

} // namespace
