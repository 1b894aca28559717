/*
 * Runs the create, open, write and delete commands on real files in a temporary folder and checks
 * what they leave behind: the handle's state and bound name, the bytes on disk, the grid and the
 * running count of films. A parameterised table covers single commands by the state the handle
 * starts in. The other tests chain commands over one session, because the handle, the record
 * buffer and the count carry over from one command to the next: a load decides where the next
 * write lands and what it writes. Expected failures are compared by code, by message or by both.
 */
#include "filecommands/FileCommands.h"

#include "filmfile/EInOutError.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/TAnsiCodePage.h"
#include "os/TIoResult.h"
#include "table/TStringGrid.h"

#include "tests/filecommands/FileCommandsFixture.h"
#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TRedirectedStream.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---- Commands by state of FilmFile ----

enum class TCommand { Create, Open, Write, Delete };
using TFilms = std::vector<TFilmRecord>;

// One cell of the table of commands by state, with all it leaves: the
// handle, both files, and the films loaded into the table.
struct TCommandCase {
    // Doubles as the suffix of the generated test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    TCommand command;
    TState before;   // of the handle, with "earlier.dat" bound unless Unassigned
    bool nameExists; // Edit6 holds "named.dat", or else "missing.dat"
    // ioOk stands for a command that raises no failure.
    TIoResult wantCode;
    TState wantState;
    const char* wantBound;             // the leaf of the name bound after, "" for none
    // An empty list is not the same as nullopt: it means the file is there with no bytes in it, as
    // "named.dat" is after a create.
    std::optional<TFilms> wantEarlier; // the films in "earlier.dat" after; nullopt: gone
    std::optional<TFilms> wantNamed;   // the same for "named.dat"
    // Empty means that nothing was loaded, and the test then expects the grid, the buffer and the
    // count as they were at the start.
    TFilms wantLoaded;                 // the films the table shows after
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TCommandCase; without it a failing case would be printed as raw bytes.
void PrintTo(const TCommandCase& c, std::ostream* out) {
    *out << c.name;
}

// These two lists repeat what the fixture's constructor writes into the files and have to change
// together with it.
const TFilms kEarlierFilms = {kFilmA, kFilmB};
const TFilms kNamedFilms = {kFilmC, kFilmD, kFilmE};

// GoogleTest builds a new fixture for each case, so no cell sees the files, session or grid
// another cell has changed.
class CommandsByState : public FileCommandsTest,
                        public testing::WithParamInterface<TCommandCase> {};

TEST_P(CommandsByState, DoWhatTheirCellSays) {
    const TCommandCase& c = GetParam();
    // Binding a name is enough to reach Closed; Open needs the further step below, which leaves
    // the handle at record 0.
    if (c.before != TState::Unassigned)
        filmFile.BindName(earlier.u16string());
    // An ASSERT rather than an EXPECT: if the starting state is not reached, the rest of the cell
    // would prove nothing.
    if (c.before == TState::Open) {
        ASSERT_EQ(filmFile.OpenExisting(), ioOk);
    }
    // Write takes no name, so nameExists has no effect in its rows.
    const fs::path name = c.nameExists ? named : missing;

    // The failure is kept as a value so that the checks below also run for cells that expect an
    // error: what a failed command leaves behind matters as much as its code.
    const TFailure failure = FailureOf([&] {
        switch (c.command) {
        case TCommand::Create:
            Create(name);
            break;
        case TCommand::Open:
            Open(name);
            break;
        case TCommand::Write:
            Write();
            break;
        case TCommand::Delete:
            Delete(name);
            break;
        }
    });

    EXPECT_EQ(failure.code, c.wantCode) << failure.message;
    EXPECT_EQ(filmFile.State(), c.wantState);
    // The first character tells whether a name is wanted: for "" it is the terminating zero, so
    // the expected name is empty; for "named.dat" it is 'n', and the leaf is completed with the
    // folder.
    EXPECT_EQ(filmFile.Name(), *c.wantBound ? folder.Name(c.wantBound) : u"");
    // Gives the file's bytes, or nullopt if it is gone, so that a deleted file never compares
    // equal to an emptied one.
    const auto films = [](const fs::path& file) {
        return fs::exists(file) ? std::optional<TBytes>(ReadBytes(file)) : std::nullopt;
    };
    const auto bytes = [](const std::optional<TFilms>& want) {
        return want ? std::optional<TBytes>(BytesOf(*want)) : std::nullopt;
    };
    // Both files are checked in every cell, so a command that acted on the wrong one shows up even
    // if its code and state are right.
    EXPECT_EQ(films(earlier), bytes(c.wantEarlier));
    EXPECT_EQ(films(named), bytes(c.wantNamed));

    // The checks after this block take the last loaded film, which an empty list does not have.
    if (c.wantLoaded.empty()) {
        ExpectGridAsAtStart();
        // Comparing bytes rather than decoded texts also covers whatever a record holds after its
        // texts.
        EXPECT_EQ(BytesOf(filmBuffer), BytesOf(kZeroFilm));
        EXPECT_EQ(recordsLoaded, 0);
        return;
    }
    const int loaded = static_cast<int>(c.wantLoaded.size());
    EXPECT_EQ(grid.Row(0), kFileHeader);
    ExpectRows(1, c.wantLoaded);
    // One row more than the films, for the header: three films make four rows.
    EXPECT_EQ(grid.RowCount(), loaded + 1);
    EXPECT_EQ(recordsLoaded, loaded);
    // The buffer keeps the last record read, and that is what a write following the load puts into
    // the file.
    EXPECT_EQ(BytesOf(filmBuffer), BytesOf(c.wantLoaded.back()));
    // The position counts records, not bytes: 3 after loading "named.dat".
    EXPECT_EQ(filmFile.Position(), static_cast<std::uint64_t>(loaded));
}

constexpr TState U = TState::Unassigned;
constexpr TState C = TState::Closed;
constexpr TState O = TState::Open;

// Opening a missing name falls back on the bound file, so it loads "earlier.dat" from Closed and
// Open but fails from Unassigned, where there is nothing to fall back on. Deleting has no such
// fallback. A successful create or delete rebinds the handle to the name given, even if
// "earlier.dat" was open.
INSTANTIATE_TEST_SUITE_P(
    FilmFile, CommandsByState,
    testing::Values(TCommandCase{"CreateUnassigned", TCommand::Create, U, true, ioOk, O, "named.dat",
                                 kEarlierFilms, TFilms{}, TFilms{}},
                    TCommandCase{"CreateClosed", TCommand::Create, C, true, ioOk, O, "named.dat",
                                 kEarlierFilms, TFilms{}, TFilms{}},
                    TCommandCase{"CreateOpen", TCommand::Create, O, true, ioOk, O, "named.dat",
                                 kEarlierFilms, TFilms{}, TFilms{}},
                    TCommandCase{"OpenExistingNameUnassigned", TCommand::Open, U, true, ioOk, O,
                                 "named.dat", kEarlierFilms, kNamedFilms, kNamedFilms},
                    TCommandCase{"OpenExistingNameClosed", TCommand::Open, C, true, ioOk, O,
                                 "named.dat", kEarlierFilms, kNamedFilms, kNamedFilms},
                    TCommandCase{"OpenExistingNameOpen", TCommand::Open, O, true, ioOk, O, "named.dat",
                                 kEarlierFilms, kNamedFilms, kNamedFilms},
                    TCommandCase{"OpenMissingNameUnassigned", TCommand::Open, U, false,
                                 ioNotAssigned, U, "", kEarlierFilms, kNamedFilms, TFilms{}},
                    TCommandCase{"OpenMissingNameClosed", TCommand::Open, C, false, ioOk, O,
                                 "earlier.dat", kEarlierFilms, kNamedFilms, kEarlierFilms},
                    TCommandCase{"OpenMissingNameOpen", TCommand::Open, O, false, ioOk, O,
                                 "earlier.dat", kEarlierFilms, kNamedFilms, kEarlierFilms},
                    TCommandCase{"WriteUnassigned", TCommand::Write, U, true, ioNotOpenForOutput, U,
                                 "", kEarlierFilms, kNamedFilms, TFilms{}},
                    TCommandCase{"WriteClosed", TCommand::Write, C, true, ioNotOpenForOutput, C,
                                 "earlier.dat", kEarlierFilms, kNamedFilms, TFilms{}},
                    // The handle stood at record 0, and the buffer was still all zero.
                    TCommandCase{"WriteOpen", TCommand::Write, O, true, ioOk, C, "earlier.dat",
                                 TFilms{kZeroFilm, kFilmB}, kNamedFilms, TFilms{}},
                    TCommandCase{"DeleteExistingNameUnassigned", TCommand::Delete, U, true, ioOk, C,
                                 "named.dat", kEarlierFilms, std::nullopt, TFilms{}},
                    TCommandCase{"DeleteExistingNameClosed", TCommand::Delete, C, true, ioOk, C,
                                 "named.dat", kEarlierFilms, std::nullopt, TFilms{}},
                    TCommandCase{"DeleteExistingNameOpen", TCommand::Delete, O, true, ioOk, C,
                                 "named.dat", kEarlierFilms, std::nullopt, TFilms{}},
                    // A name that names no file deletes nothing, whatever
                    // was bound before.
                    TCommandCase{"DeleteMissingNameUnassigned", TCommand::Delete, U, false,
                                 ioFileNotFound, U, "", kEarlierFilms, kNamedFilms, TFilms{}},
                    TCommandCase{"DeleteMissingNameClosed", TCommand::Delete, C, false,
                                 ioFileNotFound, C, "earlier.dat", kEarlierFilms, kNamedFilms,
                                 TFilms{}},
                    TCommandCase{"DeleteMissingNameOpen", TCommand::Delete, O, false,
                                 ioFileNotFound, O, "earlier.dat", kEarlierFilms, kNamedFilms,
                                 TFilms{}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Sequences ----

TEST_F(FileCommandsTest, RightAfterStartUpTheCommandsWithoutAFileFail) {
    EXPECT_EQ(FailureOf([&] { Open(missing); }).message, "I/O error 102");
    EXPECT_EQ(FailureOf([&] { Write(); }).message, "File access denied");
    EXPECT_EQ(FailureOf([&] { Delete(missing); }).message, "File not found");
    ExpectGridAsAtStart();
    EXPECT_EQ(recordsLoaded, 0);
    // None of the three failures bound a name or moved the handle out of its first state.
    EXPECT_EQ(filmFile.State(), U);
}

TEST_F(FileCommandsTest, WritingRightAfterCreatingWritesOneZeroRecordAndClosesTheFile) {
    const fs::path films = folder.Path() / "films.dat";
    Create(films);
    EXPECT_EQ(ReadBytes(films), TBytes{});
    Write();
    // One record is 68 bytes, and they are all zero because nothing has been loaded into the
    // buffer.
    EXPECT_EQ(ReadBytes(films), TBytes(68, 0));
    EXPECT_EQ(filmFile.State(), C);

    // The first write closed the file, so a second one has no open handle to use; the file stays
    // at 68 bytes rather than growing to 136.
    const TFailure again = FailureOf([&] { Write(); });
    EXPECT_EQ(again.code, ioNotOpenForOutput);
    EXPECT_EQ(again.message, "File access denied");
    EXPECT_EQ(ReadBytes(films), TBytes(68, 0));
}

TEST_F(FileCommandsTest, CreatingEmptiesAnExistingFilmFile) {
    Create(named);
    EXPECT_EQ(ReadBytes(named), TBytes{});
    EXPECT_EQ(filmFile.State(), O);
    EXPECT_EQ(filmFile.Position(), 0u);
}

TEST_F(FileCommandsTest, OpeningTwiceAddsTheFilmsAgainBelowTheFirstOnes) {
    Open(named);
    EXPECT_EQ(grid.Row(0), kFileHeader);
    ExpectRows(1, {kFilmC, kFilmD, kFilmE});
    EXPECT_EQ(grid.RowCount(), 4);
    const std::vector<int> widths = {grid.ColWidth(0), grid.ColWidth(1), grid.ColWidth(2),
                                     grid.ColWidth(3), grid.ColWidth(4)};
    // The film table's own widths, set by the load; the fixture's grid started with the defaults.
    EXPECT_EQ(widths, (std::vector<int>{120, 80, 80, 100, 150}));

    // The count is not reset between loads, so the second one starts at row 4 and ends with 6
    // films in 7 rows.
    Open(named);
    ExpectRows(1, {kFilmC, kFilmD, kFilmE, kFilmC, kFilmD, kFilmE});
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(recordsLoaded, 6);
}

TEST_F(FileCommandsTest, WritingAfterOpeningAppendsTheLastFilmReadAndClosesTheFile) {
    Open(named);
    // Loading left the handle at record 3, the end of the file, so the buffer, still holding film
    // E, is added there. A write at record 0 would replace the first film instead, as the
    // WriteOpen cell shows.
    Write();
    // Film E carries junk after its texts; it is written back byte for byte.
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE, kFilmE}));
    EXPECT_EQ(filmFile.State(), C);
}

TEST_F(FileCommandsTest, OpeningAnEmptyFileChangesOnlyTheHeaderAndTheWidths) {
    const fs::path empty = folder.Path() / "empty.dat";
    WriteBytes(empty, {});
    // Typed into the empty row that a first film would fill, to show that a load of no films does
    // not clear it.
    grid.SetCell(0, 1, u"typed");
    Open(empty);
    EXPECT_EQ(grid.Row(0), kFileHeader);
    EXPECT_EQ(grid.ColWidth(4), 150);
    // No films do not give 0 + 1 rows: the count stays at 2, so the header keeps a row below it.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 1), u"typed");
    EXPECT_EQ(recordsLoaded, 0);
    EXPECT_EQ(BytesOf(filmBuffer), BytesOf(kZeroFilm));
    EXPECT_EQ(filmFile.State(), O);
}

// Only whole records are films; the bytes after the last one are never read.
class FileSizes : public FileCommandsTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(FileSizes, LoadOnlyTheWholeRecords) {
    const std::size_t size = GetParam();
    const std::vector<TFilmRecord> written{kFilmA, kFilmB};
    const fs::path films = folder.Path() / "films.dat";
    TBytes bytes = BytesOf(written);
    // Cuts the two records short or pads them with filler, depending on the size: 67 loses the end
    // of film A and all of film B, 150 gains 14 bytes after film B.
    bytes.resize(size, 0x55);
    WriteBytes(films, bytes);
    Open(films);
    // Integer division drops a partial record: 67 gives 0, 68 gives 1, and both 136 and 150 give
    // 2.
    const auto loaded = static_cast<std::ptrdiff_t>(size / 68);
    ExpectRows(1, std::vector<TFilmRecord>(written.begin(), written.begin() + loaded));
    EXPECT_EQ(recordsLoaded, loaded);
    EXPECT_EQ(grid.RowCount(), loaded == 0 ? 2 : loaded + 1);
    EXPECT_EQ(BytesOf(filmBuffer),
              BytesOf(loaded == 0 ? kZeroFilm : written[static_cast<std::size_t>(loaded - 1)]));
    EXPECT_EQ(filmFile.State(), O);
}

// No bytes, one byte short of a record, exactly one record, exactly two, and two with a partial
// third.
INSTANTIATE_TEST_SUITE_P(FileCommandsTest, FileSizes,
                         testing::Values(std::size_t{0}, std::size_t{67}, std::size_t{68},
                                         std::size_t{136}, std::size_t{150}));

TEST_F(FileCommandsTest, RowCountFollowsTheRunningTotalAndHidesRowsBeyondIt) {
    // More rows than the load needs, so that setting the count to 3 + 1 has to shrink the grid
    // past row 8.
    grid.SetRowCount(10);
    grid.SetCell(0, 8, u"hidden, not cleared");
    Open(named);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(0, 8), u"hidden, not cleared");
}

TEST_F(FileCommandsTest, AMissingNameReloadsTheFileBoundBeforeButDeletesNothing) {
    Open(earlier);
    Open(missing);
    ExpectRows(1, {kFilmA, kFilmB, kFilmA, kFilmB});
    EXPECT_EQ(grid.RowCount(), 5);
    // The second load left film B in the buffer and the handle at the end of "earlier.dat", so B
    // is added to that file, not to a new "missing.dat". The write also closes the handle, hence
    // the Closed state expected below.
    Write();
    EXPECT_EQ(ReadBytes(earlier), BytesOf({kFilmA, kFilmB, kFilmB}));

    // A mistyped name, the empty name, a folder: none is a file to delete,
    // and the file bound before is no stand-in for them.
    const fs::path sub = folder.Path() / "sub";
    // A folder does exist under its name, so it is refused with access denied rather than reported
    // as not found.
    fs::create_directory(sub);
    const struct {
        fs::path name;
        TIoResult code;
        std::string message;
    } cases[] = {{missing, ioFileNotFound, "File not found"},
                 {fs::path(), ioFileNotFound, "File not found"},
                 {sub, ioAccessDenied, "File access denied"}};
    for (const auto& c : cases) {
        const TFailure failure = FailureOf([&] { Delete(c.name); });
        EXPECT_EQ(failure.code, c.code) << c.name;
        EXPECT_EQ(failure.message, c.message) << c.name;
        // Checked after each case, since all of them share one session and a refused delete must
        // not rebind it.
        EXPECT_EQ(filmFile.Name(), earlier.u16string());
        EXPECT_EQ(filmFile.State(), C);
    }
    EXPECT_EQ(ReadBytes(earlier), BytesOf({kFilmA, kFilmB, kFilmB}));
    EXPECT_TRUE(fs::is_directory(sub));
}

TEST_F(FileCommandsTest, AReadOnlyFileIsNeitherOpenedNorEmptied) {
    MakeReadOnly(named);
    const TFailure open = FailureOf([&] { Open(named); });
    EXPECT_EQ(open.code, ioAccessDenied);
    EXPECT_EQ(open.message, "File access denied");
    // Not even the header has changed: the load touches the grid only once the file is open.
    ExpectGridAsAtStart();
    EXPECT_EQ(filmFile.State(), C);
    // The name was bound before the open was refused, so it stays bound; an over-long name, by
    // contrast, is refused before binding.
    EXPECT_EQ(filmFile.Name(), named.u16string());

    EXPECT_EQ(FailureOf([&] { Create(named); }).code, ioAccessDenied);
    EXPECT_EQ(FailureOf([&] { Delete(named); }).code, ioAccessDenied);
    EXPECT_EQ(ReadBytes(named), BytesOf({kFilmC, kFilmD, kFilmE}));
}

TEST_F(FileCommandsTest, AWriteThatFailsLeavesTheFileOpen) {
    Open(named);
    TFailure failure;
    {
        // Makes the first write call report a full disk; the block ends the injection before the
        // checks.
        TInjectedFaults faults({{os::TSysCall::Write, 1, os::TSysFault::DiskFull}});
        failure = FailureOf([&] { Write(); });
    }
    EXPECT_EQ(failure.code, ioDiskFull);
    EXPECT_EQ(failure.message, "Disk full");
    // Closing was never tried.
    EXPECT_EQ(filmFile.State(), O);
    EXPECT_EQ(ReadBytes(named), BytesOf(kNamedFilms));
}

TEST_F(FileCommandsTest, CreatingInAMissingFolderNamesTheFile) {
    const fs::path films = folder.Path() / "no such folder" / "films.dat";
    const TFailure failure = FailureOf([&] { Create(films); });
    EXPECT_EQ(failure.code, ioPathNotFound);
    EXPECT_EQ(failure.message, "Invalid file name - " + films.string());
    // As with a read-only file, binding comes first, so the new name remains on a closed handle.
    EXPECT_EQ(filmFile.State(), C);
    EXPECT_EQ(filmFile.Name(), films.u16string());
}

TEST_F(FileCommandsTest, AnOverLongNameIsRefusedBeforeAnythingHappens) {
    const fs::path tooLong = OverLongName(folder.Path());
    // Exactly one character over the limit, so the test fails if the limit is off by one.
    ASSERT_EQ(tooLong.u16string().size(), TFilmFile::MaxNameLength + 1);
    Open(earlier);

    const std::vector<std::function<void()>> commands = {
        [&] { Create(tooLong); }, [&] { Open(tooLong); }, [&] { Delete(tooLong); }};
    // The commands run one after another on the same session, so each also starts from whatever
    // the one before it left.
    for (const auto& command : commands) {
        const TFailure failure = FailureOf(command);
        EXPECT_EQ(failure.code, ioPathNotFound);
        EXPECT_EQ(failure.message, "Invalid file name - " + tooLong.string());
        // The earlier file is still open where loading left it, and loaded once.
        EXPECT_EQ(filmFile.State(), O);
        EXPECT_EQ(filmFile.Name(), earlier.u16string());
        EXPECT_EQ(filmFile.Position(), 2u);
        // Two films and the header; had the open fallen back on the bound file, there would be 5
        // rows.
        EXPECT_EQ(grid.RowCount(), 3);
    }
    EXPECT_FALSE(fs::exists(tooLong));
    EXPECT_EQ(ReadBytes(earlier), BytesOf({kFilmA, kFilmB}));
}

TEST_F(FileCommandsTest, LoadingStopsBeforeTheCountOfFilmsWouldOverflow) {
    // Leaves room in the count for one more film, while "named.dat" holds three.
    recordsLoaded = std::numeric_limits<std::int32_t>::max() - 1;
    EXPECT_THROW(Open(named), std::length_error);
    // What came before the failing step stays done.
    EXPECT_EQ(grid.Row(0), kFileHeader);
    EXPECT_EQ(recordsLoaded, std::numeric_limits<std::int32_t>::max() - 1);
    // Still zero, so not even the one film that would have fitted was read: the whole load is
    // refused before its first record.
    EXPECT_EQ(BytesOf(filmBuffer), BytesOf(kZeroFilm));
    EXPECT_EQ(grid.RowCount(), 2);
    // A load that stopped part of the way takes no write after it.
    EXPECT_EQ(filmFile.State(), C);
    EXPECT_EQ(filmFile.Name(), named.u16string());
}

using TStream = TRedirectedStream::TStream;

TEST_F(FileCommandsTest, TheEmptyNameLoadsTheStandardInput) {
    {
        const fs::path output = folder.Path() / "output.dat";
        WriteBytes(output, {});
        TRedirectedStream redirect(TStream::Output, output);
        // Creating under the empty name opens the standard output, which is redirected so that the
        // test run's own output is left alone. The binding matters for the next step: it outlasts
        // this block, and the load below is given the empty name too.
        CreateFilmFile(session, u""); // binds the empty name
    }
    {
        TRedirectedStream redirect(TStream::Input, earlier);
        OpenAndLoadFilmFile(session, grid, u"");
    }
    ExpectRows(1, {kFilmA, kFilmB});
    {
        // A pipe whose writer never closes: loading must not wait on it.
        TRedirectedStream redirect(TStream::Input, BytesOf(kFilmC));
        // Film C is waiting in the pipe, yet nothing is loaded from it: the count stays at 2 and
        // the grid at 3 rows.
        OpenAndLoadFilmFile(session, grid, u"");
    }
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(recordsLoaded, 2);
}

} // namespace
