/*
 * Checks the code and the text that an EInOutError carries, both when built directly from a code
 * and a file name and when thrown by IoCheck for a TFilmFile. In the table some codes have a
 * sentence of their own and the rest read "I/O error" with their number. Code 3 puts the file name
 * after its sentence, which is why the exception takes a name at all. IoCheck gets the code from
 * the operation's result and the name from the file passed beside it.
 */
#include "filmfile/EInOutError.h"
#include "filmfile/IoCheck.h"
#include "filmfile/TFilmFile.h"
#include "os/TIoResult.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TMessageCase {
    TIoResult code;
    const char* message;
};

class InOutErrorMessages : public testing::TestWithParam<TMessageCase> {};

TEST_P(InOutErrorMessages, FollowTheMessageTable) {
    const TMessageCase& c = GetParam();
    // The same name goes into each case, so a message that let it in where the table has none
    // would fail the comparison.
    const EInOutError error(c.code, u"C:\\films\\kino.dat");
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.ErrorCode(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    FilmFile, InOutErrorMessages,
    testing::Values(TMessageCase{ioFileNotFound, "File not found"},
                    TMessageCase{ioPathNotFound, "Invalid file name - C:\\films\\kino.dat"},
                    TMessageCase{ioTooManyOpenFiles, "Too many open files"},
                    TMessageCase{ioAccessDenied, "File access denied"},
                    TMessageCase{ioReadBeyondEnd, "Read beyond end of file"},
                    TMessageCase{ioDiskFull, "Disk full"},
                    TMessageCase{ioInvalidNumericInput, "Invalid numeric input"},
                    TMessageCase{ioNotAssigned, "I/O error 102"},
                    TMessageCase{ioNotOpenForInput, "I/O error 103"},
                    TMessageCase{static_cast<TIoResult>(32), "I/O error 32"},
                    TMessageCase{ioDeviceFailure, "I/O error 1117"}),
    [](const auto& info) { return "Code" + std::to_string(static_cast<int>(info.param.code)); });

TEST(InOutError, ShowsTheFileNameInUtf8) {
    const EInOutError error(ioPathNotFound, u"/фильмы/кино.dat");
    // The comparison is byte by byte, so the UTF-16 name has to come out as UTF-8.
    EXPECT_STREQ(error.what(), "Invalid file name - /фильмы/кино.dat");
}

TEST(InOutError, IsARuntimeError) {
    try {
        throw EInOutError(ioFileNotFound, u"");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
}

TEST(IoCheck, ThrowsTheFailureOfTheOperationItTakes) {
    TFilmFile file;
    try {
        IoCheck(file.CloseRecordFile(), file); // Unassigned: ioNotOpenForInput
        FAIL() << "IoCheck did not throw";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), ioNotOpenForInput);
        EXPECT_STREQ(error.what(), "I/O error 103");
    }
    EXPECT_NO_THROW(IoCheck(ioOk, file));
    // An answer that carries a value is unwrapped: with ioOk the value itself comes back.
    EXPECT_TRUE(IoCheck(TIoAnswer<bool>{ioOk, true}, file));
}

TEST(IoCheck, NamesTheBoundFileForCode3) {
    TFilmFile file;
    // The folder is missing, not just the file, which is what gives ioPathNotFound instead of
    // ioFileNotFound. The path is relative, so the working directory must not hold a folder of
    // this name.
    file.BindName(u"no such folder/films.dat");
    try {
        IoCheck(file.OpenExisting(), file);
        FAIL() << "IoCheck did not throw";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), ioPathNotFound);
        EXPECT_STREQ(error.what(), "Invalid file name - no such folder/films.dat");
    }
}

} // namespace
