/*
 * Runs the film file handle against real files in a temporary folder, and holds it to a result
 * code, a state and a position after each step. A handle goes from Unassigned to Closed when a
 * name is bound and to Open when the file is opened or emptied; a table runs each operation from
 * each of these states. Other tests follow the bytes through reads, writes and reopening, with a
 * second writer changing the file behind the handle. Failures come from names prepared on disk,
 * from a lowered limit on open files or from injected faults. The last tests bind the empty name,
 * which stands for the standard streams.
 */
#include "filmfile/TFilmFile.h"
#include "filmfile/TFilmRecordReader.h"
#include "os/TIoResult.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TRedirectedStream.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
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
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using TState = TFilmFile::TState;
namespace fs = std::filesystem;

// Windows will not delete a file that is open without delete sharing, and
// the handle opens it so; POSIX deletes it and the open file lives on.
#ifdef _WIN32
constexpr TIoResult kDeleteWhileOpen = static_cast<TIoResult>(ERROR_SHARING_VIOLATION);
#else
constexpr TIoResult kDeleteWhileOpen = ioOk;
#endif

// Code and answer together: a test that compares with one of these also requires that asking
// succeeded, so a failed AtEnd does not pass for either answer.
const TIoAnswer<bool> kAtEnd{ioOk, true};
const TIoAnswer<bool> kNotAtEnd{ioOk, false};

// Every test gets a fixture of its own, and with it a new folder and a handle with no name bound,
// so that no state or file carries over from one test to the next.
class FilmFileTest : public testing::Test {
protected:
    // Only writes the file and leaves the handle alone: a test can bind the name when it wants to,
    // or use the file for something else, such as a redirected stream.
    fs::path Make(const std::string& leaf, const TBytes& bytes) {
        const fs::path path = folder.Path() / leaf;
        WriteBytes(path, bytes);
        return path;
    }

    // A film file of these bytes, bound and opened.
    fs::path MakeAndOpen(const TBytes& bytes) {
        // The leaf is fixed, so a second call in the same test would write to the same file.
        const fs::path path = Make("films.dat", bytes);
        file.BindName(path.u16string());
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function must give
        // the path. A failure here is reported, and the test goes on with whatever state the
        // handle has.
        EXPECT_EQ(file.OpenExisting(), ioOk);
        return path;
    }

    // Declared before the handle and so destroyed after it: the handle goes first, while the
    // folder with its file is still there. Many tests end with the file open.
    TTempFolder folder;
    TFilmFile file;
};

// ---- Operations by state ----

enum class TOp { CreateEmpty, OpenExisting, ReadRecord, WriteRecord, AtEnd, Close, DeleteNamed };

// Runs one operation of the handle; answers its code, and what AtEnd
// answered, if it ran.
TIoAnswer<bool> RunOp(TFilmFile& file, TOp op) {
    // Takes the record that is read, which no caller sees, and is also the record that WriteRecord
    // writes. The tests that use this function look at codes and states, not at the film.
    TFilmRecord buffer;
    switch (op) {
    case TOp::CreateEmpty:
        // Only the code is filled in, here and in the other cases of this form. The value says
        // something for AtEnd alone, so callers must not check it after another operation.
        return {file.CreateEmpty()};
    case TOp::OpenExisting:
        return {file.OpenExisting()};
    case TOp::ReadRecord:
        return {file.ReadRecord(buffer)};
    case TOp::WriteRecord:
        return {file.WriteRecord(buffer)};
    case TOp::AtEnd:
        return file.AtEnd();
    case TOp::Close:
        return {file.CloseRecordFile()};
    case TOp::DeleteNamed:
        return {file.DeleteNamed()};
    }
    // The switch has no default, so that a compiler can warn when a new operation is not handled.
    // Only a value outside the enumeration gets here.
    return {};
}

// One row of the table: the operation, the state it starts from, and the code and state it must
// leave. The name becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct TOpCase {
    const char* name;
    TOp op;
    TState before;
    TIoResult wantCode;
    TState wantState;
};

// Takes the parameter through WithParamInterface, because FilmFileTest is already a testing::Test;
// TestWithParam would bring in that base a second time.
class OperationsByState : public FilmFileTest, public testing::WithParamInterface<TOpCase> {};

// Builds the state the row asks for, runs the one operation and compares code and state. A row for
// a closed file binds the name and stops there; one for an open file also opens it.
TEST_P(OperationsByState, SetTheResultCodeOfTheTable) {
    const TOpCase& c = GetParam();
    // The file is there in every row, even where no name is bound, so a refusal comes from the
    // state of the handle and not from a missing file. With two films in it, a read from the start
    // succeeds and an open handle is not at its end.
    const fs::path films = Make("films.dat", BytesOf({kFilmA, kFilmB}));
    if (c.before != TState::Unassigned)
        file.BindName(films.u16string());
    if (c.before == TState::Open) {
        ASSERT_EQ(file.OpenExisting(), ioOk);
    }
    // Checks the starting point itself, so that a row cannot pass from a state other than the one
    // it names.
    ASSERT_EQ(file.State(), c.before);

    const TIoAnswer<bool> answer = RunOp(file, c.op);
    // A handle that is not open answers "at the end", so no loop reads on.
    if (c.op == TOp::AtEnd) {
        // An open handle stands before the first of two films, so the value must be false;
        // unassigned and closed ones must give true along with their error code.
        EXPECT_EQ(answer.value, c.before != TState::Open);
    }

    EXPECT_EQ(answer.code, c.wantCode);
    EXPECT_EQ(file.State(), c.wantState);
}

// Seven operations from three states make 21 rows; a new operation needs three more. Without a
// name, creating, opening and deleting give ioNotAssigned. On a handle that is not open, writing
// gives ioNotOpenForOutput, while reading, AtEnd and closing give ioNotOpenForInput. Creating and
// opening are allowed on an open handle and leave it open. Deleting changes the state in no row,
// not even where the open file is really deleted.
INSTANTIATE_TEST_SUITE_P(
    FilmFile, OperationsByState,
    testing::Values(
        TOpCase{"CreateEmptyUnassigned", TOp::CreateEmpty, TState::Unassigned, ioNotAssigned,
                TState::Unassigned},
        TOpCase{"CreateEmptyClosed", TOp::CreateEmpty, TState::Closed, ioOk, TState::Open},
        TOpCase{"CreateEmptyOpen", TOp::CreateEmpty, TState::Open, ioOk, TState::Open},
        TOpCase{"OpenExistingUnassigned", TOp::OpenExisting, TState::Unassigned, ioNotAssigned,
                TState::Unassigned},
        TOpCase{"OpenExistingClosed", TOp::OpenExisting, TState::Closed, ioOk, TState::Open},
        TOpCase{"OpenExistingOpen", TOp::OpenExisting, TState::Open, ioOk, TState::Open},
        TOpCase{"ReadRecordUnassigned", TOp::ReadRecord, TState::Unassigned, ioNotOpenForInput,
                TState::Unassigned},
        TOpCase{"ReadRecordClosed", TOp::ReadRecord, TState::Closed, ioNotOpenForInput,
                TState::Closed},
        TOpCase{"ReadRecordOpen", TOp::ReadRecord, TState::Open, ioOk, TState::Open},
        TOpCase{"WriteRecordUnassigned", TOp::WriteRecord, TState::Unassigned, ioNotOpenForOutput,
                TState::Unassigned},
        TOpCase{"WriteRecordClosed", TOp::WriteRecord, TState::Closed, ioNotOpenForOutput,
                TState::Closed},
        TOpCase{"WriteRecordOpen", TOp::WriteRecord, TState::Open, ioOk, TState::Open},
        TOpCase{"AtEndUnassigned", TOp::AtEnd, TState::Unassigned, ioNotOpenForInput,
                TState::Unassigned},
        TOpCase{"AtEndClosed", TOp::AtEnd, TState::Closed, ioNotOpenForInput, TState::Closed},
        TOpCase{"AtEndOpen", TOp::AtEnd, TState::Open, ioOk, TState::Open},
        TOpCase{"CloseUnassigned", TOp::Close, TState::Unassigned, ioNotOpenForInput,
                TState::Unassigned},
        TOpCase{"CloseClosed", TOp::Close, TState::Closed, ioNotOpenForInput, TState::Closed},
        TOpCase{"CloseOpen", TOp::Close, TState::Open, ioOk, TState::Closed},
        TOpCase{"DeleteNamedUnassigned", TOp::DeleteNamed, TState::Unassigned, ioNotAssigned,
                TState::Unassigned},
        TOpCase{"DeleteNamedClosed", TOp::DeleteNamed, TState::Closed, ioOk, TState::Closed},
        TOpCase{"DeleteNamedOpen", TOp::DeleteNamed, TState::Open, kDeleteWhileOpen, TState::Open}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Reading, writing and the end ----

TEST_F(FilmFileTest, ReadsTheRecordsInOrderUntilTheEnd) {
    MakeAndOpen(BytesOf({kFilmA, kFilmB, kFilmC}));

    TFilmRecord buffer;
    for (const TFilmRecord& want : {kFilmA, kFilmB, kFilmC}) {
        // Asked before each read, so the loop also shows that asking neither uses up a record nor
        // moves the position.
        EXPECT_EQ(file.AtEnd(), kNotAtEnd);
        ASSERT_EQ(file.ReadRecord(buffer), ioOk);
        EXPECT_EQ(BytesOf(buffer), BytesOf(want));
    }
    EXPECT_EQ(file.AtEnd(), kAtEnd);
    // The position counts records, not bytes: three reads take it from 0 to 3.
    EXPECT_EQ(file.Position(), 3u);
}

TEST_F(FilmFileTest, BytesAfterTheLastWholeRecordAreNoRecord) {
    TBytes bytes = BytesOf({kFilmA, kFilmB});
    // Two records of 68 bytes take 136 of the 150 bytes, which leaves 14, too few for a third.
    bytes.resize(150, 0x77);
    MakeAndOpen(bytes);

    TFilmRecord buffer;
    ASSERT_EQ(file.ReadRecord(buffer), ioOk);
    ASSERT_EQ(file.ReadRecord(buffer), ioOk);
    EXPECT_EQ(file.AtEnd(), kAtEnd);

    // Reading on anyway finds 14 bytes: the buffer keeps the last whole film.
    EXPECT_EQ(file.ReadRecord(buffer), ioReadBeyondEnd);
    // The failed read must change nothing: the buffer still holds B, the position stays at 2 and
    // the handle stays open.
    EXPECT_EQ(BytesOf(buffer), BytesOf(kFilmB));
    EXPECT_EQ(file.Position(), 2u);
    EXPECT_EQ(file.State(), TState::Open);
}

// Across the blocks the handle reads by, every record once and in order,
// and the part of one at the end none.
TEST_F(FilmFileTest, ReadsEveryRecordOfManyBlocksOnce) {
    std::vector<TFilmRecord> films;
    // Two full blocks and five records more, so that reading crosses two block boundaries and ends
    // inside a third block. The number in the title makes each film different, so one that is
    // skipped, repeated or out of place shows in the comparison.
    for (std::size_t i = 0; i < 2 * FilmBlockRecords + 5; ++i)
        films.push_back(Film("Film " + std::to_string(i), "Drama", "France", 1900 + int(i % 100),
                             int(i % 200)));
    TBytes bytes = BytesOf(films);
    // Ten bytes are less than a record, so the number of films to be read stays the same.
    bytes.resize(bytes.size() + 10, 0x77);
    MakeAndOpen(bytes);

    std::vector<TFilmRecord> read;
    TFilmRecord buffer;
    // An error ends this loop as well as the end of the file does, since neither equals kNotAtEnd;
    // the comparison after it then shows that films are missing.
    while (file.AtEnd() == kNotAtEnd) {
        ASSERT_EQ(file.ReadRecord(buffer), ioOk);
        read.push_back(buffer);
    }
    EXPECT_EQ(BytesOf(read), BytesOf(films));
    EXPECT_EQ(file.ReadRecord(buffer), ioReadBeyondEnd);
    EXPECT_EQ(file.Position(), films.size());
}

TEST_F(FilmFileTest, AnEmptyFileIsAtItsEndAtOnce) {
    MakeAndOpen({});
    EXPECT_EQ(file.AtEnd(), kAtEnd);
}

// What the handle saw of the file before it closed it counts for nothing
// once it opens it again: another program may have added to it meanwhile.
TEST_F(FilmFileTest, AWriteRightAfterOpeningTakesTheSizeTheOpenFound) {
    const fs::path films = MakeAndOpen(BytesOf({kFilmA, kFilmB}));
    // Makes the handle look at the file while it holds two records, so that there is an old size
    // it could wrongly keep.
    EXPECT_EQ(file.AtEnd(), kNotAtEnd);
    ASSERT_EQ(file.CloseRecordFile(), ioOk);
    AppendBytes(films, BytesOf(kFilmC));
    ASSERT_EQ(file.OpenExisting(), ioOk);
    EXPECT_EQ(file.WriteRecord(kFilmD), ioOk);
    // D replaces A at position 0, and both B and the C added while the file was closed must still
    // follow it.
    EXPECT_EQ(ReadBytes(films), BytesOf({kFilmD, kFilmB, kFilmC}));
}

TEST_F(FilmFileTest, AtEndSeesRecordsAnotherWriterAdds) {
    const fs::path films = MakeAndOpen(BytesOf(kFilmA));
    TFilmRecord buffer;
    ASSERT_EQ(file.ReadRecord(buffer), ioOk);
    EXPECT_EQ(file.AtEnd(), kAtEnd);

    // Goes to the file without passing through the handle, which has just answered that it is at
    // the end. That answer must not be remembered: the next AtEnd has to look at the file again.
    AppendBytes(films, BytesOf(kFilmB));

    EXPECT_EQ(file.AtEnd(), kNotAtEnd);
    ASSERT_EQ(file.ReadRecord(buffer), ioOk);
    EXPECT_EQ(BytesOf(buffer), BytesOf(kFilmB));
    EXPECT_EQ(file.AtEnd(), kAtEnd);
}

TEST_F(FilmFileTest, ReopeningSeesTheFileAsItIsNow) {
    const fs::path films = MakeAndOpen(BytesOf({kFilmA, kFilmB}));
    EXPECT_EQ(file.AtEnd(), kNotAtEnd);

    // Replaces the two films with one while the handle is still open and has already looked at the
    // file.
    WriteBytes(films, BytesOf(kFilmC));
    // Opening again without closing first must drop what was read before and go back to record 0.
    // Anything kept would show as A here, or as a second record after C.
    ASSERT_EQ(file.OpenExisting(), ioOk);

    TFilmRecord buffer;
    ASSERT_EQ(file.ReadRecord(buffer), ioOk);
    EXPECT_EQ(BytesOf(buffer), BytesOf(kFilmC));
    EXPECT_EQ(file.AtEnd(), kAtEnd);
}

TEST_F(FilmFileTest, WritesOverTheRecordAtThePositionAndExtendsTheFileAtItsEnd) {
    const fs::path films = MakeAndOpen(BytesOf({kFilmA, kFilmB}));
    TFilmRecord buffer;
    ASSERT_EQ(file.ReadRecord(buffer), ioOk); // A

    // The position is 1 after one read, so C must go to byte 68, over B, however much of the file
    // the handle read ahead to get A.
    ASSERT_EQ(file.WriteRecord(kFilmC), ioOk);
    // Read back while the handle is still open: a written record must be in the file when
    // WriteRecord returns, not only after closing.
    EXPECT_EQ(ReadBytes(films), BytesOf({kFilmA, kFilmC}));
    // Now the position is 2, the end of the file, so the same call makes the file grow from 136 to
    // 204 bytes.
    ASSERT_EQ(file.WriteRecord(kFilmC), ioOk);
    EXPECT_EQ(ReadBytes(films), BytesOf({kFilmA, kFilmC, kFilmC}));
    EXPECT_EQ(file.Position(), 3u);
    EXPECT_EQ(file.AtEnd(), kAtEnd);
}

TEST_F(FilmFileTest, ReadingAfterAWriteReadsWhatIsOnDisk) {
    const fs::path films = MakeAndOpen(BytesOf({kFilmA, kFilmB, kFilmC}));
    TFilmRecord buffer;
    ASSERT_EQ(file.ReadRecord(buffer), ioOk); // loads A, B and C into the handle's block

    ASSERT_EQ(file.WriteRecord(kFilmA), ioOk); // over B
    ASSERT_EQ(file.CloseRecordFile(), ioOk);
    // Opening starts again at record 0, so the first read gives A and the second gives the place
    // where B was. The block loaded before the write still had B there and must not be used.
    ASSERT_EQ(file.OpenExisting(), ioOk);
    ASSERT_EQ(file.ReadRecord(buffer), ioOk);
    ASSERT_EQ(file.ReadRecord(buffer), ioOk);
    EXPECT_EQ(BytesOf(buffer), BytesOf(kFilmA));
}

TEST_F(FilmFileTest, CreateEmptyMakesANewFileOrEmptiesAnExistingOne) {
    const fs::path fresh = folder.Path() / "new.dat";
    file.BindName(fresh.u16string());
    EXPECT_EQ(file.CreateEmpty(), ioOk);
    EXPECT_EQ(file.State(), TState::Open);
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(fs::file_size(fresh), 0u);

    const fs::path old = Make("old.dat", BytesOf({kFilmA, kFilmB}));
    // The handle still has new.dat open here; binding another name closes it and starts over with
    // the old file.
    file.BindName(old.u16string());
    EXPECT_EQ(file.CreateEmpty(), ioOk);
    // The two films, 136 bytes, must be gone as soon as the file is opened this way, before
    // anything is written.
    EXPECT_EQ(fs::file_size(old), 0u);
    EXPECT_EQ(file.Position(), 0u);
}

TEST_F(FilmFileTest, OpenExistingLeavesTheFileAsItWas) {
    const fs::path films = MakeAndOpen(BytesOf({kFilmA, kFilmB}));
    ASSERT_EQ(file.CloseRecordFile(), ioOk);
    EXPECT_EQ(ReadBytes(films), BytesOf({kFilmA, kFilmB}));
    EXPECT_EQ(file.Name(), films.u16string()); // the name stays bound
    EXPECT_EQ(file.State(), TState::Closed);
}

TEST_F(FilmFileTest, BindingANameClosesTheFileThatWasOpen) {
    const fs::path first = Make("first.dat", BytesOf(kFilmA));
#ifdef __linux__
    // Counts the descriptors of this process. Listing the folder takes a descriptor itself, but it
    // does so in both counts, so the comparison holds.
    const auto openFiles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = openFiles();
#endif
    file.BindName(first.u16string());
    ASSERT_EQ(file.OpenExisting(), ioOk);
    // The second file is bound but not opened. The handle should then hold no descriptor, and the
    // count must be back to what it was before the first open.
    file.BindName(Make("second.dat", {}).u16string());

    EXPECT_EQ(file.State(), TState::Closed);
    EXPECT_EQ(file.Position(), 0u);
#ifdef __linux__
    EXPECT_EQ(openFiles(), before);
#endif
    // Windows would refuse this while the first file were still open.
    EXPECT_TRUE(fs::remove(first));
}

// ---- Failures ----

struct TFailureCase {
    // One cause of failure: how to set it up, the operation that meets it and the code it must
    // give. The setup is a function because the folder exists only once the test is running.
    const char* name;
    // Makes what the case needs in the folder and gives the name to bind.
    std::function<fs::path(const fs::path& folder)> prepare;
    TOp op;
    TIoResult wantCode;
};

class OperationFailures : public FilmFileTest, public testing::WithParamInterface<TFailureCase> {};

TEST_P(OperationFailures, GiveTheCodeForTheCause) {
    const TFailureCase& c = GetParam();
    const fs::path name = c.prepare(folder.Path());
    file.BindName(name.u16string());
    EXPECT_EQ(RunOp(file, c.op).code, c.wantCode);
    // The name was bound, so a failed operation must leave the handle closed: neither half open
    // nor without its name.
    EXPECT_EQ(file.State(), TState::Closed);
}

// Creates nothing: the folder is there and only the file is missing, which gives a different code
// from a missing folder.
fs::path MissingFile(const fs::path& folder) {
    return folder / "missing.dat";
}
fs::path InMissingFolder(const fs::path& folder) {
    return folder / "no such folder" / "films.dat";
}
// A regular file stands where the path needs a folder. This must give the same code as a folder
// that does not exist.
fs::path ThroughAFile(const fs::path& folder) {
    WriteBytes(folder / "plain.dat", {});
    return folder / "plain.dat" / "films.dat";
}
fs::path AFolder(const fs::path& folder) {
    fs::create_directory(folder / "films");
    return folder / "films";
}
fs::path ReadOnlyFile(const fs::path& folder) {
    WriteBytes(folder / "films.dat", BytesOf(kFilmA));
    MakeReadOnly(folder / "films.dat");
    return folder / "films.dat";
}

// There is no row for creating a missing file, because that succeeds. A folder and a read-only
// file both give ioAccessDenied for all three operations, and an over-long name gives
// ioPathNotFound, the same as a missing folder.
INSTANTIATE_TEST_SUITE_P(
    FilmFile, OperationFailures,
    testing::Values(
        TFailureCase{"OpenMissingFile", MissingFile, TOp::OpenExisting, ioFileNotFound},
        TFailureCase{"OpenInMissingFolder", InMissingFolder, TOp::OpenExisting, ioPathNotFound},
        TFailureCase{"OpenThroughAFile", ThroughAFile, TOp::OpenExisting, ioPathNotFound},
        TFailureCase{"OpenFolder", AFolder, TOp::OpenExisting, ioAccessDenied},
        TFailureCase{"OpenReadOnlyFile", ReadOnlyFile, TOp::OpenExisting, ioAccessDenied},
        TFailureCase{"OpenOverLongName", OverLongName, TOp::OpenExisting, ioPathNotFound},
        TFailureCase{"CreateInMissingFolder", InMissingFolder, TOp::CreateEmpty, ioPathNotFound},
        TFailureCase{"CreateFolder", AFolder, TOp::CreateEmpty, ioAccessDenied},
        TFailureCase{"CreateReadOnlyFile", ReadOnlyFile, TOp::CreateEmpty, ioAccessDenied},
        TFailureCase{"CreateOverLongName", OverLongName, TOp::CreateEmpty, ioPathNotFound},
        TFailureCase{"DeleteMissingFile", MissingFile, TOp::DeleteNamed, ioFileNotFound},
        TFailureCase{"DeleteInMissingFolder", InMissingFolder, TOp::DeleteNamed, ioPathNotFound},
        TFailureCase{"DeleteFolder", AFolder, TOp::DeleteNamed, ioAccessDenied},
        TFailureCase{"DeleteReadOnlyFile", ReadOnlyFile, TOp::DeleteNamed, ioAccessDenied},
        TFailureCase{"DeleteOverLongName", OverLongName, TOp::DeleteNamed, ioPathNotFound}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilmFileTest, AReadOnlyFileIsNeitherEmptiedNorDeleted) {
    const fs::path films = ReadOnlyFile(folder.Path());
    file.BindName(films.u16string());
    EXPECT_EQ(file.CreateEmpty(), ioAccessDenied);
    // POSIX decides by the folder's permissions, not the file's, whether a file may be removed.
    // Where the system would allow it, the refusal has to come from the handle itself.
    EXPECT_EQ(file.DeleteNamed(), ioAccessDenied);
    EXPECT_EQ(ReadBytes(films), BytesOf(kFilmA));
}

TEST_F(FilmFileTest, AnOverLongNameTouchesNoFileButOneCharacterLessIsFine) {
    const fs::path tooLong = OverLongName(folder.Path());
    file.BindName(tooLong.u16string());
    EXPECT_EQ(file.CreateEmpty(), ioPathNotFound);
    EXPECT_FALSE(fs::exists(tooLong));

    fs::path longest = tooLong;
    // Drops the first character of the file name and leaves the folder as it is. The next check
    // shows that this gives exactly MaxNameLength UTF-16 units, so the name refused above is one
    // unit over the limit.
    longest.replace_filename(tooLong.filename().string().substr(1));
    ASSERT_EQ(longest.u16string().size(), TFilmFile::MaxNameLength);
    file.BindName(longest.u16string());
    EXPECT_EQ(file.CreateEmpty(), ioOk);
    EXPECT_TRUE(fs::exists(longest));
}

TEST_F(FilmFileTest, TooManyOpenFilesIsCode4) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process limit on open files to lower";
#else
    // Must be written before the limit is lowered, since writing it needs a descriptor too.
    const fs::path films = Make("films.dat", BytesOf(kFilmA));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The lowest free descriptor becomes the limit: every one below it is
    // taken, so the next open has none left.
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit lowered = saved;
    // Only the soft limit is lowered, so the process may raise it again. With descriptors 0 to 2
    // in use, for example, the lowest free one is 3, and a limit of 3 allows just those below it.
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);

    file.BindName(films.u16string());
    // Kept and compared only after the limit is restored. An ASSERT in between could leave the
    // test early, and the tests after it would run without descriptors.
    const TIoResult code = file.OpenExisting();

    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(code, ioTooManyOpenFiles);
#endif
}

TEST_F(FilmFileTest, AFullDiskIsCode101) {
    const fs::path films = MakeAndOpen(BytesOf(kFilmA));
    {
        // Fails the first write. The inner block ends the fault before the file is read back.
        TInjectedFaults faults({{os::TSysCall::Write, 1, os::TSysFault::DiskFull}});
        EXPECT_EQ(file.WriteRecord(kFilmB), ioDiskFull);
    }
    EXPECT_EQ(file.State(), TState::Open);
    // A failed write does not move the position, so a second try would go to the same record.
    EXPECT_EQ(file.Position(), 0u);
    EXPECT_EQ(ReadBytes(films), BytesOf(kFilmA));
}

// A device, a pipe or a socket takes a record only to lose it, or, for a
// disk device, to write it over what the disk holds: none is opened, let
// alone emptied, and each is left as it was. Opening one already acts on
// it, so it is told before any open.
TEST_F(FilmFileTest, OnlyARegularFileIsOpenedOrEmptied) {
    // An entry that must be refused, with a check that it is still the same kind of thing
    // afterwards.
    struct TEntryCase {
        fs::path path;
        std::function<bool(const fs::path&)> stillThere; // none for a device of the system's
    };
    std::vector<TEntryCase> entries;
#ifdef _WIN32
    entries.push_back({TRedirectedStream::NullDevice(), nullptr});
    // Windows can take NUL with an extension for the null device even inside an ordinary folder,
    // so the name alone does not look like a device.
    entries.push_back({folder.Path() / "NUL.dat", nullptr});
#else
    const auto isFifo = [](const fs::path& p) { return fs::is_fifo(p); };
    // Opening a pipe for reading normally waits until someone opens it for writing, so a handle
    // that opened it to find out what it is could hang the test.
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    entries.push_back({fifo, isFifo});
    // The kind must be that of the link's target. The same check serves here, since is_fifo
    // follows links.
    const fs::path linkToFifo = folder.Path() / "link-to-fifo";
    fs::create_symlink(fifo, linkToFifo);
    entries.push_back({linkToFifo, isFifo});

    const fs::path socketPath = folder.Path() / "socket";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short array of fixed size. The length must be strictly less, to leave room for
    // the terminating zero that strcpy writes.
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding is what creates the socket's entry in the folder; the socket is closed only after
    // the loop has used it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    entries.push_back({socketPath, [](const fs::path& p) { return fs::is_socket(p); }});

    // A device node of the test's own, the same device as /dev/null, where
    // the system lets a test make one.
    const fs::path device = folder.Path() / "device";
    // Making a device node usually needs special rights. Without them the test says so and goes on
    // with the other entries.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        entries.push_back({device, [](const fs::path& p) { return fs::is_character_file(p); }});
    else
        std::printf("no device node of the test's own here: %s\n", std::strerror(errno));
#endif
    for (const TEntryCase& entry : entries) {
        SCOPED_TRACE(entry.path.string());
        for (const TOp op : {TOp::OpenExisting, TOp::CreateEmpty}) {
            file.BindName(entry.path.u16string());
            // No faults are given: the object is here to count the system calls made while the
            // operation runs.
            TInjectedFaults calls;
            EXPECT_EQ(RunOp(file, op).code, ioAccessDenied);
            // The refusal alone is not enough. It must come without a single open, because opening
            // can already have an effect.
            EXPECT_EQ(calls.Calls(os::TSysCall::Open), 0);
            EXPECT_EQ(file.State(), TState::Closed);
            if (entry.stillThere) {
                EXPECT_TRUE(entry.stillThere(entry.path));
            }
        }
    }
#ifndef _WIN32
    ::close(sock);
#endif

    // A link to a regular file is that file.
    const fs::path films = Make("films.dat", BytesOf(kFilmA));
    const fs::path link = folder.Path() / "link.dat";
    // Creating a link may be refused, on Windows for lack of a privilege. With the error code that
    // does not throw, and this last part is left out.
    std::error_code noLinks;
    fs::create_symlink(films, link, noLinks);
    if (!noLinks) {
        file.BindName(link.u16string());
        EXPECT_EQ(file.OpenExisting(), ioOk);
        EXPECT_EQ(file.AtEnd(), kNotAtEnd);
    }
}

// ---- Looking a name up ----

struct TExistsCase {
    const char* name;
    std::function<fs::path(const fs::path& folder)> prepare;
    bool want;
};

class LookUp : public FilmFileTest, public testing::WithParamInterface<TExistsCase> {};

TEST_P(LookUp, FindsAFileOnlyForAnEntryThatIsNoFolder) {
    const TExistsCase& c = GetParam();
    // Only the answer File counts as found, so a row that wants false accepts any other answer.
    // LookUp is called without a handle, so the fixture serves only for its folder.
    EXPECT_EQ(TFilmFile::LookUp(c.prepare(folder.Path()).u16string()) == os::TEntry::File, c.want);
}

fs::path AFile(const fs::path& folder) {
    WriteBytes(folder / "films.dat", {});
    return folder / "films.dat";
}
fs::path NoName(const fs::path&) {
    return {};
}
// On POSIX the file really exists, so the answer false must come from the length of the name. On
// Windows the name is given without creating the file.
fs::path LongNameOfAFile(const fs::path& folder) {
    const fs::path name = OverLongName(folder);
#ifndef _WIN32
    WriteBytes(name, {}); // it exists, but the handle could not take its name
#endif
    return name;
}

// A read-only file is found although the handle refuses to open it: the lookup tells what the
// entry is, not whether it can be used.
INSTANTIATE_TEST_SUITE_P(FilmFile, LookUp,
                         testing::Values(TExistsCase{"File", AFile, true},
                                         TExistsCase{"ReadOnlyFile", ReadOnlyFile, true},
                                         TExistsCase{"Folder", AFolder, false},
                                         TExistsCase{"Missing", MissingFile, false},
                                         TExistsCase{"InMissingFolder", InMissingFolder, false},
                                         TExistsCase{"EmptyName", NoName, false},
                                         TExistsCase{"OverLongName", LongNameOfAFile, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilmFileNames, ANameWithANulCharacterNamesNoFile) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "a", {});
    // The zero is added as a character of its own, so it stays inside the string. Code that stops
    // at the first zero would see the name of the existing file "a".
    const std::u16string name = folder.Name("a") + u'\0' + u"b";
    EXPECT_NE(TFilmFile::LookUp(name), os::TEntry::File);

    TFilmFile file;
    file.BindName(name);
    EXPECT_EQ(file.OpenExisting(), ioPathNotFound);
    // If the name were cut at the zero, this would delete "a", a file nobody named; the last check
    // makes sure it is still there.
    EXPECT_EQ(file.DeleteNamed(), ioPathNotFound);
    EXPECT_TRUE(fs::exists(folder.Path() / "a"));
}

// ---- The empty name: standard input and output ----

using TStream = TRedirectedStream::TStream;

TEST_F(FilmFileTest, TheEmptyNameReadsTheStandardInput) {
    TBytes bytes = BytesOf({kFilmA, kFilmB});
    // As in a named file, the 14 bytes after the two whole records are no record: the handle is at
    // its end although the stream still holds them.
    bytes.resize(150, 0x77);
    const fs::path input = Make("input.dat", bytes);
    TRedirectedStream redirect(TStream::Input, input);

    file.BindName(u"");
    ASSERT_EQ(file.OpenExisting(), ioOk);
    TFilmRecord buffer;
    for (const TFilmRecord& want : {kFilmA, kFilmB}) {
        ASSERT_EQ(file.AtEnd(), kNotAtEnd);
        ASSERT_EQ(file.ReadRecord(buffer), ioOk);
        EXPECT_EQ(BytesOf(buffer), BytesOf(want));
    }
    EXPECT_EQ(file.AtEnd(), kAtEnd);
    EXPECT_EQ(file.CloseRecordFile(), ioOk);
    EXPECT_EQ(file.State(), TState::Closed);
}

TEST_F(FilmFileTest, AStandardInputThatIsNoFileIsAtItsEndWithoutWaiting) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "the null device");
        // The pipe holds a whole record and is never closed for writing:
        // reading from it would wait for ever.
        const auto redirect =
            pipe ? std::make_unique<TRedirectedStream>(TStream::Input, BytesOf(kFilmA))
                 : std::make_unique<TRedirectedStream>(TStream::Input,
                                                       TRedirectedStream::NullDevice());
        file.BindName(u"");
        // Opening succeeds here, while the same kinds of thing opened by name are refused. A
        // standard input that is not a regular file counts as an empty one.
        ASSERT_EQ(file.OpenExisting(), ioOk);
        EXPECT_EQ(file.AtEnd(), kAtEnd);
    }
}

TEST_F(FilmFileTest, TheEmptyNameWritesTheStandardOutputAndClosingLeavesItOpen) {
    const fs::path output = Make("output.dat", {});
    {
        TRedirectedStream redirect(TStream::Output, output);
        file.BindName(u"");
        ASSERT_EQ(file.CreateEmpty(), ioOk);
        ASSERT_EQ(file.WriteRecord(kFilmA), ioOk);
        ASSERT_EQ(file.CloseRecordFile(), ioOk);
        // Still the process's output after "closing" it.
        ASSERT_EQ(file.CreateEmpty(), ioOk);
        // B must land after A: creating on the standard output a second time neither empties it
        // nor goes back to its start.
        ASSERT_EQ(file.WriteRecord(kFilmB), ioOk);
        EXPECT_EQ(file.CloseRecordFile(), ioOk);
    }
    // Read after the block has ended the redirection, so the process has its own output back by
    // then.
    EXPECT_EQ(ReadBytes(output), BytesOf({kFilmA, kFilmB}));
}

} // namespace
