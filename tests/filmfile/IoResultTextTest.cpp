// One table holds the words for every result, for the window and for the
// film tool in both its languages; a reader without words of its own for a
// code reads those for any code, with the code's number.

#include "filmfile/IoResultText.h"
#include "os/TIoResult.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TTextCase {
    const char* name;
    TIoResult code;
    TIoReader reader;
    const char* want;
};

const TTextCase kTexts[] = {
    {"WindowNamesTheFile", ioPathNotFound, TIoReader::Window, "Invalid file name - C:\\кино.dat"},
    {"ToolSaysNoName", ioPathNotFound, TIoReader::ToolEnglish,
     "no such folder, or not a valid file name"},
    {"ToolInRussian", ioAccessDenied, TIoReader::ToolRussian, "доступ запрещён"},
    // The tool says why access was refused; the window's box stays as it was.
    {"ToolSaysInUse", ioInUse, TIoReader::ToolEnglish,
     "in use by another program; close it there and try again"},
    {"WindowSaysAnyRefusalAlike", ioInUse, TIoReader::Window, "File access denied"},
    {"ToolSaysASharingViolation", ioSharingViolation, TIoReader::ToolRussian,
     "открыт в другой программе; закройте его там и повторите"},
    {"WindowReadsASharingViolationAsAnyOther", ioSharingViolation, TIoReader::Window,
     "I/O error 32"},
    {"ToolSaysALockViolation", ioLockViolation, TIoReader::ToolEnglish,
     "locked by another program; close it there and try again"},
    {"ToolReadsTheWindowsCodeAsAnyOther", ioReadBeyondEnd, TIoReader::ToolEnglish, "I/O error 100"},
    {"ToolReadsTheWindowsCodeAsAnyOtherInRussian", ioInvalidNumericInput, TIoReader::ToolRussian,
     "ошибка ввода-вывода 106"},
    {"WindowReadsAnInterruptAsAnyOther", ioInterrupted, TIoReader::Window, "I/O error 1223"},
    {"ToolSaysInterrupted", ioInterrupted, TIoReader::ToolRussian, "прервано"},
    {"AnyOtherCodeForTheWindow", ioDeviceFailure, TIoReader::Window, "I/O error 1117"},
    {"AnyOtherCodeForTheTool", ioNotAssigned, TIoReader::ToolEnglish, "I/O error 102"},
};

class IoResultTexts : public testing::TestWithParam<TTextCase> {};

TEST_P(IoResultTexts, AreTheReadersOwnOrThoseForAnyCode) {
    const TTextCase& c = GetParam();
    EXPECT_EQ(IoResultText(c.code, c.reader, u"C:\\кино.dat"), c.want);
}

INSTANTIATE_TEST_SUITE_P(FilmFile, IoResultTexts, testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
