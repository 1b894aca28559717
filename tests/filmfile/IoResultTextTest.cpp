// One table holds the words for every result: the film file's messages,
// which the window shows, and the film tool's words in both its languages;
// where a code has none of its own, those for any code stand, with the
// code's number.

#include "filmfile/IoResultText.h"
#include "os/TIoResult.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Who is told: the window, by the film file's message, or the film tool's
// user, in a language.
enum class TWording { Window, ToolEnglish, ToolRussian };

std::string Said(TIoResult code, TWording wording) {
    switch (wording) {
    case TWording::Window:
        return IoResultMessage(code, u"C:\\кино.dat");
    case TWording::ToolEnglish:
        return IoResultText(code, TLanguage::English);
    case TWording::ToolRussian:
        return IoResultText(code, TLanguage::Russian);
    }
    return {};
}

struct TTextCase {
    const char* name;
    TIoResult code;
    TWording wording;
    const char* want;
};

const TTextCase kTexts[] = {
    {"WindowNamesTheFile", ioPathNotFound, TWording::Window, "Invalid file name - C:\\кино.dat"},
    {"ToolSaysNoName", ioPathNotFound, TWording::ToolEnglish,
     "no such folder, or not a valid file name"},
    {"ToolInRussian", ioAccessDenied, TWording::ToolRussian, "доступ запрещён"},
    // The tool says why access was refused; the window's box stays as it was.
    {"ToolSaysInUse", ioInUse, TWording::ToolEnglish,
     "in use by another program; close it there and try again"},
    {"WindowSaysAnyRefusalAlike", ioInUse, TWording::Window, "File access denied"},
    {"ToolSaysASharingViolation", ioSharingViolation, TWording::ToolRussian,
     "открыт в другой программе; закройте его там и повторите"},
    {"WindowReadsASharingViolationAsAnyOther", ioSharingViolation, TWording::Window,
     "I/O error 32"},
    {"ToolSaysALockViolation", ioLockViolation, TWording::ToolEnglish,
     "locked by another program; close it there and try again"},
    {"ToolReadsTheWindowsCodeAsAnyOther", ioReadBeyondEnd, TWording::ToolEnglish, "I/O error 100"},
    {"ToolReadsTheWindowsCodeAsAnyOtherInRussian", ioInvalidNumericInput, TWording::ToolRussian,
     "ошибка ввода-вывода 106"},
    {"WindowReadsAnInterruptAsAnyOther", ioInterrupted, TWording::Window, "I/O error 1223"},
    {"ToolSaysInterrupted", ioInterrupted, TWording::ToolRussian, "прервано"},
    {"AnyOtherCodeForTheWindow", ioDeviceFailure, TWording::Window, "I/O error 1117"},
    {"AnyOtherCodeForTheTool", ioNotAssigned, TWording::ToolEnglish, "I/O error 102"},
};

class IoResultTexts : public testing::TestWithParam<TTextCase> {};

TEST_P(IoResultTexts, AreTheReadersOwnOrThoseForAnyCode) {
    const TTextCase& c = GetParam();
    EXPECT_EQ(Said(c.code, c.wording), c.want);
}

INSTANTIATE_TEST_SUITE_P(FilmFile, IoResultTexts, testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
