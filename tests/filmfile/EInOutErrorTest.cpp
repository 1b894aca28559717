#include "filmfile/EInOutError.h"
#include "filmfile/IoCheck.h"
#include "filmfile/TFilmFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MessageCase {
    int code;
    const char* message;
};

class InOutErrorMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(InOutErrorMessages, FollowTheMessageTable) {
    const MessageCase& c = GetParam();
    const EInOutError error(c.code, u"C:\\films\\kino.dat");
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.ErrorCode(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    FilmFile, InOutErrorMessages,
    testing::Values(MessageCase{2, "File not found"},
                    MessageCase{3, "Invalid file name - C:\\films\\kino.dat"},
                    MessageCase{4, "Too many open files"}, MessageCase{5, "File access denied"},
                    MessageCase{100, "Read beyond end of file"}, MessageCase{101, "Disk full"},
                    MessageCase{106, "Invalid numeric input"}, MessageCase{102, "I/O error 102"},
                    MessageCase{103, "I/O error 103"}, MessageCase{32, "I/O error 32"},
                    MessageCase{1117, "I/O error 1117"}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST(InOutError, ShowsTheFileNameInUtf8) {
    const EInOutError error(3, u"/фильмы/кино.dat");
    EXPECT_STREQ(error.what(), "Invalid file name - /фильмы/кино.dat");
}

TEST(InOutError, IsARuntimeError) {
    try {
        throw EInOutError(2, u"");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
}

TEST(IoCheck, ThrowsTheFailureOfTheLastOperationAndResetsTheResult) {
    TFilmFile file;
    file.CloseRecordFile(); // Unassigned: 103
    try {
        IoCheck(file);
        FAIL() << "IoCheck did not throw";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 103);
        EXPECT_STREQ(error.what(), "I/O error 103");
    }
    EXPECT_EQ(file.IoResult(), 0);
    EXPECT_NO_THROW(IoCheck(file));
}

TEST(IoCheck, NamesTheBoundFileForCode3) {
    TFilmFile file;
    file.BindName(u"no such folder/films.dat");
    file.OpenExisting();
    try {
        IoCheck(file);
        FAIL() << "IoCheck did not throw";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 3);
        EXPECT_STREQ(error.what(), "Invalid file name - no such folder/films.dat");
    }
}

} // namespace
