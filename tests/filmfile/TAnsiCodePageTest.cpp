#include "filmfile/TAnsiCodePage.h"
#include "os/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

struct TByteCase {
    std::uint8_t byte;
    char16_t want;
};

class CodePage1251 : public testing::TestWithParam<TByteCase> {};

// Built by the platform's converter on either platform: iconv on POSIX,
// MultiByteToWideChar on Windows (and under wine).
TEST_P(CodePage1251, DecodesAsWindowsDoes) {
    const TAnsiCodePage page(1251);
    EXPECT_EQ(page.Number(), 1251u);
    EXPECT_EQ(static_cast<unsigned>(page.Decode(GetParam().byte)),
              static_cast<unsigned>(GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, CodePage1251,
    testing::Values(TByteCase{0x00, u'\0'}, TByteCase{0x41, u'A'}, TByteCase{0x7F, u'\x7F'},
                    TByteCase{0x80, u'Ђ'}, TByteCase{0x88, u'€'},
                    // The one hole of 1251: Windows gives the C1 control of
                    // the same number, and so must we.
                    TByteCase{0x98, u'\x98'}, TByteCase{0xA0, u'\xA0'}, TByteCase{0xA8, u'Ё'},
                    TByteCase{0xB8, u'ё'}, TByteCase{0xB9, u'№'}, TByteCase{0xC0, u'А'},
                    TByteCase{0xDF, u'Я'}, TByteCase{0xE0, u'а'}, TByteCase{0xFF, u'я'}),
    [](const auto& info) {
        char name[8];
        std::snprintf(name, sizeof name, "x%02X", static_cast<unsigned>(info.param.byte));
        return std::string(name);
    });

TEST(AnsiCodePage, Gives1251ADistinctCharacterForEveryByte) {
    const TAnsiCodePage page(1251);
    std::set<char16_t> seen;
    for (unsigned byte = 0; byte < 256; ++byte)
        seen.insert(page.Decode(static_cast<std::uint8_t>(byte)));
    EXPECT_EQ(seen.size(), 256u);
}

TEST(AnsiCodePage, UnknownCodePageShowsEachByteAsItsOwnCodePoint) {
    const TAnsiCodePage page(12345);
    EXPECT_EQ(page.Number(), 12345u);
    for (unsigned byte = 0; byte < 256; ++byte)
        ASSERT_EQ(static_cast<unsigned>(page.Decode(static_cast<std::uint8_t>(byte))), byte);
}

// Whatever page the system runs with (wine answers after its locale), the
// recorded page is the system's single-byte one, or 1251 where there is none.
TEST(AnsiCodePage, SystemIsTheSystemsSingleBytePageOrOwnLanguage) {
    const TAnsiCodePage& system = TAnsiCodePage::System();

    const unsigned reported = os::SystemAnsiCodePage();
    EXPECT_EQ(system.Number(), reported != 0 ? reported : TAnsiCodePage::OwnLanguageCodePage);
#ifndef _WIN32
    EXPECT_EQ(system.Number(), 1251u);
#endif
    EXPECT_EQ(&TAnsiCodePage::System(), &system);
    for (char16_t c = u' '; c <= u'~'; ++c)
        ASSERT_EQ(system.Decode(static_cast<std::uint8_t>(c)), c);
}

// The run under wine names the page its locale makes the system report, or
// 1251 where that page is not single-byte; by hand the test has nothing to
// hold the answer against.
TEST(AnsiCodePage, SystemIsThePageThisRunWasSetUpWith) {
    const char* expected = std::getenv("VIDEOTEKA_EXPECTED_ANSI_CODE_PAGE");
    if (expected == nullptr)
        GTEST_SKIP() << "VIDEOTEKA_EXPECTED_ANSI_CODE_PAGE is not set";
    EXPECT_EQ(TAnsiCodePage::System().Number(), std::stoul(expected));
}

} // namespace
