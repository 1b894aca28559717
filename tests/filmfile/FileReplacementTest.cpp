// A file written as a database writes one, and films appended all or none:
// whatever fails, the file under the target's name is whole, either as it
// was or as it was meant to be, and no temporary file is left behind.

#include "filmfile/TFileReplacement.h"
#include "filmfile/TFilmAppender.h"
#include "os/Faults.h"
#include "os/Files.h"
#include "os/TIoResult.h"
#include "text/Utf8.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TInjectedFaults.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using os::TSysCall;
using os::TSysFault;

// Bare names, sorted and without their folder, so that a test can compare the folder's whole
// contents at once and a stray temporary file shows as one name too many.
std::set<std::string> Entries(const TTempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Two records of old against three of new: the lengths alone tell the two apart, and the two
// joined make five records.
const TBytes kOld = BytesOf({kFilmA, kFilmB});
const TBytes kNew = BytesOf({kFilmC, kFilmD, kFilmE});

struct TWritten {
    TIoResult code = ioOk;
    bool placed = false;
};

TWritten WriteWhole(const std::u16string& target, const TBytes& bytes, bool replace) {
    TFileReplacement file;
    TIoResult code = file.Begin(target);
    if (code == ioOk)
        code = file.Write(bytes.data(), bytes.size());
    if (code == ioOk)
        code = file.Commit(replace);
    return {code, file.Placed()};
}

// ---- A whole new file ----

// The folder holds the film file and nothing else, and the film file these
// bytes.
testing::AssertionResult HoldsOnly(const TTempFolder& folder, const TBytes& bytes) {
    // Equality, so an empty folder fails here just as a crowded one does, and the bytes below are
    // read only once films.dat is known to exist.
    if (Entries(folder) != std::set<std::string>{"films.dat"})
        return testing::AssertionFailure() << "the folder holds more than films.dat";
    if (ReadBytes(folder.Path() / "films.dat") != bytes)
        return testing::AssertionFailure() << "films.dat holds other bytes";
    return testing::AssertionSuccess();
}

TEST(FileReplacement, PutsTheWholeFileUnderItsNameAndNothingElse) {
    TTempFolder folder;
    ASSERT_EQ(WriteWhole(folder.Name("films.dat"), kNew, false).code, ioOk);
    EXPECT_TRUE(HoldsOnly(folder, kNew));
}

TEST(FileReplacement, WritesBesideItsTargetUnderANameOfItsOwn) {
    TTempFolder folder;
    // Left by a run that was killed part of the way: not ours to touch.
    WriteBytes(folder.Path() / "films.dat.1.tmp", kOld);
    TFileReplacement file;
    ASSERT_EQ(file.Begin(folder.Name("films.dat")), ioOk);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"films.dat.1.tmp", "films.dat.2.tmp"}));
    EXPECT_FALSE(fs::exists(folder.Path() / "films.dat"));
    file.Abandon();
    EXPECT_EQ(Entries(folder), std::set<std::string>{"films.dat.1.tmp"});
    EXPECT_EQ(ReadBytes(folder.Path() / "films.dat.1.tmp"), kOld);
}

std::u16string Repeated(std::u16string_view text, std::size_t times) {
    std::u16string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

std::vector<std::u16string> EntryNames(const TTempFolder& folder) {
    std::vector<std::u16string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().u16string());
    return names;
}

// A target of a name the system takes is never refused for its temporary
// name, which is six characters longer: that one is cut, by whole
// characters, to the length one part of a name may have.
TEST(FileReplacement, WritesATargetOfTheLongestNameThroughAShorterOne) {
    const std::u16string names[] = {
        Repeated(u"a", 246) + u".csv",         // 250 characters
        Repeated(u"ё", 125) + u".dat",         // 254 bytes of UTF-8
        Repeated(u"\U0001F3AC", 62) + u".dat", // pairs of UTF-16, 252 bytes of UTF-8
    };
    for (const std::u16string& name : names) {
        SCOPED_TRACE(ToUtf8(name));
        TTempFolder folder;
        const std::u16string target = (folder.Path() / fs::path(name)).u16string();
        {
            // Only a name the system takes: under wine in a locale that is
            // not UTF-8 no Cyrillic name is.
            os::TFile taken;
            if (os::CreateNewFile(target, taken) != ioOk)
                continue;
        }
        ASSERT_EQ(os::RemoveFile(target), ioOk);
        TFileReplacement file;
        ASSERT_EQ(file.Begin(target), ioOk);
        const std::vector<std::u16string> during = EntryNames(folder);
        ASSERT_EQ(during.size(), 1u);
        const std::u16string& temporary = during.front();
        EXPECT_EQ(temporary.substr(temporary.size() - 6), u".1.tmp");
        EXPECT_EQ(name.substr(0, temporary.size() - 6), temporary.substr(0, temporary.size() - 6));
        std::string utf8;
        EXPECT_TRUE(ToUtf8(temporary, utf8)) << "a character cut in half";
#ifdef _WIN32
        EXPECT_LE(temporary.size(), 255u);
#else
        EXPECT_LE(utf8.size(), 255u);
#endif
        ASSERT_EQ(file.Write(kNew.data(), kNew.size()), ioOk);
        ASSERT_EQ(file.Commit(false), ioOk);
        EXPECT_EQ(EntryNames(folder), std::vector<std::u16string>{name});
        EXPECT_EQ(ReadBytes(folder.Path() / fs::path(name)), kNew);
    }
}

TEST(FileReplacement, NeverTakesAnExistingNameUnlessToldTo) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", kOld);
    EXPECT_EQ(WriteWhole(folder.Name("films.dat"), kNew, false).code, ioFileExists);
    EXPECT_TRUE(HoldsOnly(folder, kOld));

    EXPECT_EQ(WriteWhole(folder.Name("films.dat"), kNew, true).code, ioOk);
    EXPECT_TRUE(HoldsOnly(folder, kNew));
}

TEST(FileReplacement, LeftUncommittedLeavesNothing) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", kOld);
    {
        TFileReplacement file;
        ASSERT_EQ(file.Begin(folder.Name("films.dat")), ioOk);
        ASSERT_EQ(file.Write(kNew.data(), kNew.size()), ioOk);
    }
    EXPECT_TRUE(HoldsOnly(folder, kOld));
}

// Begun again, it lets go of the temporary file it began before.
TEST(FileReplacement, BegunTwiceLeavesOnlyItsTarget) {
    TTempFolder folder;
    WriteBytes(folder.Path() / "films.dat", kOld);
    TFileReplacement file;
    ASSERT_EQ(file.Begin(folder.Name("films.dat")), ioOk);
    ASSERT_EQ(file.Write(kOld.data(), kOld.size()), ioOk);
    ASSERT_EQ(file.Begin(folder.Name("films.dat")), ioOk);
    ASSERT_EQ(file.Write(kNew.data(), kNew.size()), ioOk);
    ASSERT_EQ(file.Commit(true), ioOk);
    EXPECT_TRUE(HoldsOnly(folder, kNew));
}

// On the disk before it has the name: otherwise a power cut could leave the
// name on a file that holds nothing.
TEST(FileReplacement, ForcesTheFileBeforeTheRenameAndTheFolderAfterIt) {
    TTempFolder folder;
    std::vector<TSysCall> calls;
    os::SetFaultPlan([&](TSysCall call) {
        calls.push_back(call);
        return TSysFault::None;
    });
    const TIoResult code = WriteWhole(folder.Name("films.dat"), kNew, false).code;
    os::SetFaultPlan({});
    ASSERT_EQ(code, ioOk);
    const auto rename = std::find(calls.begin(), calls.end(), TSysCall::Rename);
    ASSERT_NE(rename, calls.end());
    EXPECT_NE(std::find(calls.begin(), rename, TSysCall::Sync), rename);
    EXPECT_EQ(std::find(calls.begin(), rename, TSysCall::SyncFolder), rename);
#ifndef _WIN32
    EXPECT_NE(std::find(rename, calls.end(), TSysCall::SyncFolder), calls.end());
#endif
}

// One kind of system call and the way it is made to fail; the two fault tests below each run once
// for every pair in their own list.
struct TFaultCase {
    TSysCall call;
    TSysFault fault;
};

class FileReplacementFault : public testing::TestWithParam<TFaultCase> {};

// Every call the write makes, failing in turn: the target holds its old
// bytes (or stays missing) or, once renamed into place, all the new ones;
// a failure is never taken for success, and no temporary file is left.
TEST_P(FileReplacementFault, LeavesTheTargetWholeAndNoTemporaryFile) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over a file" : "a new file");
        for (TEachCallFailing each(GetParam().call, GetParam().fault); each.Next();) {
            TTempFolder folder;
            if (existed)
                WriteBytes(folder.Path() / "films.dat", kOld);
            TWritten written;
            each.Run([&] { written = WriteWhole(folder.Name("films.dat"), kNew, true); });
            SCOPED_TRACE("call " + std::to_string(each.Nth()));
            const bool failing = GetParam().fault != TSysFault::Short;
            EXPECT_EQ(written.code != ioOk, each.Fired() && failing);
            if (written.code == ioOk || written.placed) {
                EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), kNew);
            } else if (existed) {
                EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), kOld);
            } else {
                EXPECT_FALSE(fs::exists(folder.Path() / "films.dat"));
            }
            EXPECT_LE(Entries(folder).size(), 1u);
        }
    }
}

// Cases are named by their place in the list, because two of them share the same call: Case1 is
// the full disk and Case2 the short write. Reordering the list renames the tests.
INSTANTIATE_TEST_SUITE_P(Calls, FileReplacementFault,
                         testing::Values(TFaultCase{TSysCall::Open, TSysFault::TooManyFiles},
                                         TFaultCase{TSysCall::Write, TSysFault::DiskFull},
                                         TFaultCase{TSysCall::Write, TSysFault::Short},
                                         TFaultCase{TSysCall::Sync, TSysFault::DeviceError},
                                         TFaultCase{TSysCall::Close, TSysFault::DeviceError},
                                         TFaultCase{TSysCall::Rename, TSysFault::AccessDenied},
                                         TFaultCase{TSysCall::SyncFolder, TSysFault::DeviceError}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The rename went through and only the folder's sync failed: the file is
// there, and the caller is told so rather than that nothing happened.
TEST(FileReplacement, SaysWhenTheFileIsInPlaceButItsFolderNotForced) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows journals its folders; there is no folder sync to fail";
#else
    TTempFolder folder;
    TFileReplacement file;
    ASSERT_EQ(file.Begin(folder.Name("films.dat")), ioOk);
    ASSERT_EQ(file.Write(kNew.data(), kNew.size()), ioOk);
    TInjectedFaults faults({{TSysCall::SyncFolder, 1, TSysFault::DeviceError}});
    EXPECT_EQ(file.Commit(false), ioDeviceFailure);
    EXPECT_TRUE(faults.AllFired());
    EXPECT_TRUE(file.Placed());
    EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), kNew);
#endif
}

#ifdef __linux__
// Where the file system cannot rename without replacing (renameat2 answers
// EINVAL), the file is linked into place and its temporary name removed
// after. That removal failing leaves the file in place: it is asked once
// more, and if it fails again the caller is told which name is left.
TEST(FileReplacement, LinkedIntoPlaceSaysWhatBecameOfItsTemporaryName) {
    const struct {
        const char* name;
        int removalsFailing;
        TIoResult code;
        std::set<std::string> entries;
    } cases[] = {
        {"removed when asked again", 1, ioOk, {"films.dat"}},
        {"left", 2, ioAccessDenied, {"films.dat", "films.dat.1.tmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder folder;
        TFileReplacement file;
        ASSERT_EQ(file.Begin(folder.Name("films.dat")), ioOk);
        ASSERT_EQ(file.Write(kNew.data(), kNew.size()), ioOk);
        std::vector<TInjectedFaults::TAt> faults = {
            {TSysCall::Rename, 1, TSysFault::InvalidArgument}};
        for (int nth = 1; nth <= c.removalsFailing; ++nth)
            faults.push_back({TSysCall::Remove, nth, TSysFault::AccessDenied});
        TIoResult code = ioOk;
        {
            TInjectedFaults injected(faults);
            code = file.Commit(false);
            EXPECT_TRUE(injected.AllFired());
        }
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(file.Placed());
        EXPECT_EQ(file.LeftBehind(),
                  c.code == ioOk ? std::u16string() : folder.Name("films.dat.1.tmp"));
        EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), kNew);
        EXPECT_EQ(Entries(folder), c.entries);
    }
}
#endif

// ---- Films appended ----

// A film file of two films, to add to.
class FilmAppender : public testing::Test {
protected:
    // The members are built before this body runs, so the folder and the path already exist when
    // the two films are written.
    FilmAppender() { WriteBytes(file, kOld); }

    // Must stay declared first: members are built in order of declaration, and both file and name
    // are taken from this folder.
    TTempFolder folder;
    const fs::path file = folder.Path() / "films.dat";
    const std::u16string name = folder.Name("films.dat");
};

TEST_F(FilmAppender, AddsTheFilmsAfterThoseThere) {
    TFilmAppender films;
    ASSERT_EQ(films.Open(name), ioOk);
    EXPECT_EQ(films.OriginalSize(), kOld.size());
    ASSERT_EQ(films.Append(kNew.data(), 68), ioOk);
    ASSERT_EQ(films.Append(kNew.data() + 68, kNew.size() - 68), ioOk);
    ASSERT_EQ(films.Commit(), ioOk);
    EXPECT_EQ(ReadBytes(file), Joined(kOld, kNew));
}

TEST_F(FilmAppender, TakesBackWhatItAddedUnlessCommitted) {
    {
        TFilmAppender films;
        ASSERT_EQ(films.Open(name), ioOk);
        ASSERT_EQ(films.Append(kNew.data(), kNew.size()), ioOk);
    }
    EXPECT_EQ(ReadBytes(file), kOld);
}

TEST_F(FilmAppender, CountsTheFilmsOnlyOnceOnTheDisk) {
    TFilmAppender films;
    ASSERT_EQ(films.Open(name), ioOk);
    ASSERT_EQ(films.Append(kNew.data(), kNew.size()), ioOk);
    TInjectedFaults faults({{TSysCall::Sync, 1, TSysFault::DeviceError}});
    EXPECT_EQ(films.Commit(), ioDeviceFailure);
    EXPECT_TRUE(faults.AllFired());
    EXPECT_EQ(ReadBytes(file), kOld);
}

TEST_F(FilmAppender, WritesNothingIntoAFileChangedSinceItWasOpened) {
    TFilmAppender films;
    ASSERT_EQ(films.Open(name), ioOk);
    AppendBytes(file, BytesOf(kFilmE));
    EXPECT_EQ(films.Append(kNew.data(), kNew.size()), ioFileChanged);
    films.Abandon();
    EXPECT_EQ(ReadBytes(file), Joined(kOld, BytesOf(kFilmE)));
}

// Cutting back after another program added films would take its films.
TEST_F(FilmAppender, TakesNothingBackThatAnotherProgramAddedAfterIt) {
    TFilmAppender films;
    ASSERT_EQ(films.Open(name), ioOk);
    ASSERT_EQ(films.Append(kNew.data(), kNew.size()), ioOk);
    AppendBytes(file, BytesOf(kFilmE));
    films.Abandon();
    EXPECT_EQ(ReadBytes(file).size(), kOld.size() + kNew.size() + FilmRecordSize);
}

// One object is used for all three names, so a refused Open must leave it fit to be opened again.
// The refusal has to come from Open, before any film is handed over.
TEST_F(FilmAppender, OpensOnlyWhatTheWindowWouldWrite) {
    MakeReadOnly(file);
    TFilmAppender films;
    EXPECT_EQ(films.Open(name), ioAccessDenied);
    EXPECT_EQ(films.Open(folder.Name("missing.dat")), ioFileNotFound);
    fs::create_directory(folder.Path() / "folder");
    EXPECT_EQ(films.Open(folder.Name("folder")), ioAccessDenied);
}

class FilmAppenderFault : public testing::TestWithParam<TFaultCase> {};

TEST_P(FilmAppenderFault, LeavesTheFileAsItWasOrWithAllTheFilms) {
    for (TEachCallFailing each(GetParam().call, GetParam().fault); each.Next();) {
        TTempFolder folder;
        WriteBytes(folder.Path() / "films.dat", kOld);
        TIoResult code = ioOk;
        each.Run([&] {
            TFilmAppender films;
            code = films.Open(folder.Name("films.dat"));
            for (std::size_t at = 0; code == ioOk && at < kNew.size(); at += FilmRecordSize)
                code = films.Append(kNew.data() + at, FilmRecordSize);
            if (code == ioOk)
                code = films.Commit();
        });
        SCOPED_TRACE("call " + std::to_string(each.Nth()));
        EXPECT_EQ(code != ioOk, each.Fired() && GetParam().fault != TSysFault::Short);
        EXPECT_EQ(ReadBytes(folder.Path() / "films.dat"), code == ioOk ? Joined(kOld, kNew) : kOld);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, FilmAppenderFault,
                         testing::Values(TFaultCase{TSysCall::Open, TSysFault::TooManyFiles},
                                         TFaultCase{TSysCall::Status, TSysFault::DeviceError},
                                         TFaultCase{TSysCall::Write, TSysFault::DiskFull},
                                         TFaultCase{TSysCall::Write, TSysFault::Short},
                                         TFaultCase{TSysCall::Sync, TSysFault::DeviceError}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
