// The file functions that the film tool's whole-or-nothing writes stand on,
// called directly: a new file never over anything, and a file opened for
// reading only.

#include "os/Files.h"
#include "os/TIoResult.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Two records against three, so the sizes alone tell which content a file holds.
const TBytes kOld = BytesOf({kFilmA, kFilmB});
const TBytes kNew = BytesOf({kFilmC, kFilmD, kFilmE});

TEST(NewFiles, AreMadeOnlyWhereNothingIs) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", kOld);
    os::TFile file;
    EXPECT_EQ(os::CreateNewFile(folder.Name("films.dat"), file), ioFileExists);
    fs::create_directory(folder.Path() / "folder");
    // A folder holding the name counts as something already there, with the same answer as a file.
    EXPECT_EQ(os::CreateNewFile(folder.Name("folder"), file), ioFileExists);
    // Here the parent folder is missing, which is told apart from a name already taken.
    EXPECT_EQ(os::CreateNewFile(folder.Name("no/such.dat"), file), ioPathNotFound);
    ASSERT_EQ(os::CreateNewFile(folder.Name("new.dat"), file), ioOk);
    EXPECT_EQ(file.Close(), ioOk);
    EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), kOld);

    WriteBytes(folder.Path() / "new.dat", kNew);
    // With false as the last argument an existing target is refused, and both files must keep
    // their bytes.
    EXPECT_EQ(os::MoveIntoPlace(folder.Name("new.dat"), folder.Name("films.dat"), false),
              (TIoAnswer<bool>{ioFileExists, false}));
    EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), kOld);
    EXPECT_EQ(ReadBytes(folder.Path() / "new.dat"), kNew);
}

TEST(ReadingOnly, OpensAReadOnlyFileButNoFolder) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", kOld);
    // Done before the open, so that an open asking for write access as well would fail for an
    // ordinary user.
    MakeReadOnly(folder.Path() / "films.dat");
    os::TFile file;
    ASSERT_EQ(os::OpenForReading(folder.Name("films.dat"), os::TToRead::AnyFile, file), ioOk);
    // Ten bytes more than the file holds: the count read must be the file's size, not the
    // buffer's.
    TBytes bytes(kOld.size() + 10);
    EXPECT_EQ(os::ReadNext(file.Handle(), bytes.data(), bytes.size()),
              (TIoAnswer<std::size_t>{ioOk, kOld.size()}));
    EXPECT_EQ(file.Close(), ioOk);
    fs::create_directory(folder.Path() / "folder");
    // A folder and a missing name fail with different codes.
    EXPECT_EQ(os::OpenForReading(folder.Name("folder"), os::TToRead::AnyFile, file),
              ioAccessDenied);
    EXPECT_EQ(os::OpenForReading(folder.Name("missing"), os::TToRead::AnyFile, file),
              ioFileNotFound);
}

} // namespace
