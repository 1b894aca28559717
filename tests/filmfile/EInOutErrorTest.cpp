#include "filmfile/EInOutError.h"
#include "filmfile/IoCheck.h"
#include "filmfile/TFilmFile.h"
#include "filmfile/TIoResult.h"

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
    testing::Values(MessageCase{ioFileNotFound, "File not found"},
                    MessageCase{ioPathNotFound, "Invalid file name - C:\\films\\kino.dat"},
                    MessageCase{ioTooManyOpenFiles, "Too many open files"},
                    MessageCase{ioAccessDenied, "File access denied"},
                    MessageCase{ioReadBeyondEnd, "Read beyond end of file"},
                    MessageCase{ioDiskFull, "Disk full"},
                    MessageCase{ioInvalidNumericInput, "Invalid numeric input"},
                    MessageCase{ioNotAssigned, "I/O error 102"},
                    MessageCase{ioNotOpenForInput, "I/O error 103"},
                    MessageCase{32, "I/O error 32"},
                    MessageCase{ioDeviceFailure, "I/O error 1117"}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST(InOutError, ShowsTheFileNameInUtf8) {
    const EInOutError error(ioPathNotFound, u"/фильмы/кино.dat");
    EXPECT_STREQ(error.what(), "Invalid file name - /фильмы/кино.dat");
}

TEST(InOutError, IsARuntimeError) {
    try {
        throw EInOutError(ioFileNotFound, u"");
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
        EXPECT_EQ(error.ErrorCode(), ioNotOpenForInput);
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
