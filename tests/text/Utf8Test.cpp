// UTF-8 and UTF-16 both ways: what is well formed comes back as it went,
// and a stray byte is kept rather than lost or taken for another character.

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table: utf8 should decode to text, and wellFormed is the result expected from
// both FromUtf8 and ToUtf8.
struct TUtf8Case {
    const char* name;
    std::string utf8;
    std::u16string text;
    bool wellFormed;
};

class TextOfUtf8 : public testing::TestWithParam<TUtf8Case> {};

TEST_P(TextOfUtf8, IsDecodedOrItsStrayBytesKeptAsLoneSurrogates) {
    std::u16string text;
    EXPECT_EQ(FromUtf8(GetParam().utf8, text), GetParam().wellFormed);
    // Compared for malformed input too: each stray byte becomes 0xDC00 plus its value, so 0xC6
    // gives 0xDCC6.
    EXPECT_EQ(text, GetParam().text);
    std::string back;
    EXPECT_EQ(ToUtf8(text, back), GetParam().wellFormed);
    // For malformed input only ToUtf8's false result is checked, not what it leaves in back.
    if (GetParam().wellFormed) {
        EXPECT_EQ(back, GetParam().utf8);
    }
}

// F4 8F BF BF is U+10FFFF, and F4 90 80 80 would be one past it. C0 AF is "/" spelled in two
// bytes, and ED A0 80 would be the surrogate U+D800. The Nul case gives its length, 3, because a
// plain literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextOfUtf8,
    testing::Values(TUtf8Case{"Empty", "", u"", true}, TUtf8Case{"Ascii", "abc", u"abc", true},
                    TUtf8Case{"Cyrillic", "Жёлтый", u"Жёлтый", true},
                    TUtf8Case{"Nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
                    TUtf8Case{"BeyondTheBmp", "😀", u"😀", true},
                    TUtf8Case{"Largest", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", true},
                    TUtf8Case{"PastTheLargest", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80",
                              false},
                    TUtf8Case{"Overlong", "\xC0\xAF", u"\xDCC0\xDCAF", false},
                    TUtf8Case{"Surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80", false},
                    TUtf8Case{"CutShort", "a\xE2\x82", u"a\xDCE2\xDC82", false},
                    TUtf8Case{"StrayContinuation", "\x80z", u"\xDC80z", false},
                    TUtf8Case{"Cp1251Bytes", "\xC6", u"\xDCC6", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
