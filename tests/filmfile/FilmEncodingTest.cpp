// Texts back into record fields: the way back from decoding, so that a film
// decoded and encoded again is the same bytes, and nothing that does not fit
// is written unless replacing was asked for.

#include "filmfile/FilmEncoding.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"
#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TCodePageEncoder.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- The code page, both ways ----

class EncoderOfCodePage : public testing::TestWithParam<unsigned> {};

// Every byte comes back from the character it decodes to, the holes of the
// code page (1251's 0x98, 1252's 0x81) included.
TEST_P(EncoderOfCodePage, GivesBackEveryByteFromItsCharacter) {
    const TAnsiCodePage page(GetParam());
    const TCodePageEncoder encoder(page);
    // If two bytes decoded to the same character, encoding could give back only one of them. The
    // set shows first that all 256 characters differ, without which the loop below could not
    // succeed.
    std::set<char16_t> characters;
    for (unsigned byte = 0; byte < 256; ++byte)
        characters.insert(page.Decode(static_cast<std::uint8_t>(byte)));
    EXPECT_EQ(characters.size(), 256u) << "a character of two bytes";
    EXPECT_EQ(encoder.Number(), GetParam());
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint8_t back = 0;
        ASSERT_TRUE(encoder.Encode(page.Decode(static_cast<std::uint8_t>(byte)), back)) << byte;
        ASSERT_EQ(back, byte);
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, EncoderOfCodePage, testing::Values(1251u, 1252u),
                         [](const auto& info) { return "cp" + std::to_string(info.param); });

struct TCharacterCase {
    unsigned codePage;
    char16_t c;
    bool held;
    // Compared only when held is true; the 0 in the other cases means nothing.
    std::uint8_t byte;
};

class CharacterInCodePage : public testing::TestWithParam<TCharacterCase> {};

TEST_P(CharacterInCodePage, IsEncodedOnlyWhenTheCodePageHasIt) {
    const TCharacterCase& c = GetParam();
    // The code page is a temporary that is gone after this statement, so the encoder has to work
    // without it from here on.
    const TCodePageEncoder encoder{TAnsiCodePage(c.codePage)};
    std::uint8_t byte = 0;
    ASSERT_EQ(encoder.Encode(c.c, byte), c.held);
    if (c.held) {
        EXPECT_EQ(byte, c.byte);
    }
}

// The same character can sit at different bytes: the euro sign is 0x88 in 1251 and 0x80 in 1252. A
// hole decodes to the control character of its own number, so U+0081 is held by 1252, where 0x81
// is a hole, but not by 1251, where that byte is a letter. U+0098 is the reverse case.
INSTANTIATE_TEST_SUITE_P(
    Characters, CharacterInCodePage,
    testing::Values(TCharacterCase{1251, u'Ж', true, 0xC6}, TCharacterCase{1251, u'ё', true, 0xB8},
                    TCharacterCase{1251, u'€', true, 0x88}, TCharacterCase{1251, u'ß', false, 0},
                    TCharacterCase{1251, u'\x81', false, 0}, TCharacterCase{1252, u'ß', true, 0xDF},
                    TCharacterCase{1252, u'€', true, 0x80}, TCharacterCase{1252, u'Ж', false, 0},
                    TCharacterCase{1252, u'\x98', false, 0},
                    TCharacterCase{1252, u'\x81', true, 0x81},
                    TCharacterCase{1251, u'\xFFFF', false, 0},
                    TCharacterCase{1251, u'A', true, 0x41}));

// The tables for UTF-8 text give what Encode gives for every character of
// one or two bytes, and nothing for any two bytes that are no such
// character: no overlong form, no lone lead or continuation byte.
TEST_P(EncoderOfCodePage, LooksUpUtf8AsEncodeDoes) {
    const TCodePageEncoder encoder{TAnsiCodePage(GetParam())};
    for (unsigned c = 0; c < 0x80; ++c) {
        std::uint8_t byte = 0;
        // An entry is the encoded byte, or -1 where the code page lacks the character. The tables
        // are wider than a byte so that -1 cannot be confused with 0xFF.
        ASSERT_EQ(encoder.AsciiTable()[c],
                  encoder.Encode(static_cast<char16_t>(c), byte) ? byte : -1)
            << c;
    }
    for (unsigned lead = 0; lead < 256; ++lead) {
        for (unsigned next = 0; next < 256; ++next) {
            // The key is taken for all 65536 pairs, not just for valid ones, so the table needs an
            // answer for whatever two bytes a text happens to hold.
            const std::int16_t found = encoder.TwoByteTable()[TCodePageEncoder::TwoByteKey(
                static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(next))];
            std::int16_t expected = -1;
            std::uint8_t byte = 0;
            // Leads C0 and C1 could only spell characters below 0x80, the overlong forms, and
            // leads above DF begin longer sequences. For D0 96 the sum is 0x10 << 6 | 0x16 =
            // 0x416, the letter Ж, which 1251 encodes as 0xC6 and 1252 does not have.
            if (lead >= 0xC2 && lead <= 0xDF && next >= 0x80 && next <= 0xBF &&
                encoder.Encode(static_cast<char16_t>((lead & 0x1F) << 6 | (next & 0x3F)), byte))
                expected = byte;
            ASSERT_EQ(found, expected) << lead << " " << next;
        }
    }
}

// ---- Texts into fields ----

struct TFieldCase {
    const char* name;
    int column;
    std::u16string text;
    bool replace;
    TFieldFault fault;
    // True when the field was written but with something other than the text: cut to its length,
    // or with "?" for a character the code page lacks.
    bool changed;
    std::u16string decoded; // what the field decodes to afterwards
};

// Found by googletest through the namespace of TFieldCase, so it has to stay in the same one.
void PrintTo(const TFieldCase& c, std::ostream* out) {
    *out << c.name;
}

class FieldOfText : public testing::TestWithParam<TFieldCase> {};

TEST_P(FieldOfText, IsWrittenExactlyOrNotAtAll) {
    const TFieldCase& c = GetParam();
    const TAnsiCodePage page(1251);
    const TCodePageEncoder encoder(page);
    TFilmRecord record;
    // A filler that is neither zero nor a likely result: it shows both a write that should not
    // have happened and a tail that was not cleared.
    std::memset(record.Bytes(), 0x5A, FilmRecordSize);
    const TFilmRecord before = record;

    const TFieldEncoding result = EncodeFilmText(c.text, c.column, encoder, c.replace, record);

    EXPECT_EQ(result.fault, c.fault);
    EXPECT_EQ(result.changed, c.changed);
    // A fault alone does not mean that nothing was written. With replace the fault is still
    // reported, and changed tells that a fitted text went in.
    EXPECT_EQ(result.Written(), c.fault == TFieldFault::None || c.changed);
    // From UTF-8 the same, where the text has a UTF-8 form.
    std::string utf8;
    // A lone surrogate has no UTF-8 form, so that case is checked from UTF-16 only.
    if (ToUtf8(c.text, utf8)) {
        TFilmRecord fromUtf8 = before;
        const TFieldEncoding same = EncodeFilmText(utf8, c.column, encoder, c.replace, fromUtf8);
        EXPECT_EQ(same.fault, result.fault);
        EXPECT_EQ(same.changed, result.changed);
        // Characters are counted, not bytes: a Cyrillic letter is two bytes of UTF-8 but must
        // count as one here as well.
        EXPECT_EQ(same.characters, result.characters);
        EXPECT_EQ(std::memcmp(fromUtf8.Bytes(), record.Bytes(), FilmRecordSize), 0);
    }
    TFilmTextRoom room;
    const std::u16string decoded(DecodeFilmText(record, c.column, page, room));
    // A refused text has to leave the whole record alone, not just its own field, and the case's
    // decoded text is not looked at.
    if (!result.Written()) {
        EXPECT_EQ(std::memcmp(record.Bytes(), before.Bytes(), FilmRecordSize), 0);
        return;
    }
    EXPECT_EQ(decoded, c.decoded);
    // The bytes after a text are zero, as in a film file made afresh.
    const std::uint8_t* field = record.Bytes() + (c.column == 0 ? 0 : c.column == 1 ? 21 : 42);
    // How many characters the field holds after its length byte; this differs from room above,
    // which is the decoding buffer.
    const std::size_t room_ = c.column == 2 ? 17 : 20;
    // Year and duration have no length byte and no tail. For a title of ten characters the loop
    // looks at bytes 11 to 20 of the field.
    if (c.column < 3) {
        for (std::size_t i = 1 + field[0]; i <= room_; ++i)
            ASSERT_EQ(field[i], 0) << i;
    }
}

// Twenty and seventeen characters, one byte each in 1251, fill a title and a country to the last
// byte, so one more "!" is the smallest text that is too long.
const std::u16string kTwenty = u"Двадцать букв ровно!";
const std::u16string kSeventeen = u"Семнадцать знаков";

// Replacing helps texts only: a number that is empty, malformed or out of range is refused even
// with replace set. A malformed number outranks one out of range, so "99999999999x" is NotANumber
// although its digits alone are already too many. A pair of surrogates becomes one "?", not two.
// The text with a zero character is given its length of 4, as it would otherwise end after the
// "a".
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldOfText,
    testing::Values(
        TFieldCase{"Title", 0, u"Броненосец", false, TFieldFault::None, false, u"Броненосец"},
        TFieldCase{"EmptyTitle", 0, u"", false, TFieldFault::None, false, u""},
        TFieldCase{"TitleOfTwenty", 0, kTwenty, false, TFieldFault::None, false, kTwenty},
        TFieldCase{"TitleOfTwentyOne", 0, kTwenty + u"!", false, TFieldFault::TooLong, false, u""},
        TFieldCase{"TitleOfTwentyOneCut", 0, kTwenty + u"!", true, TFieldFault::TooLong, true,
                   kTwenty},
        TFieldCase{"CountryOfSeventeen", 2, kSeventeen, false, TFieldFault::None, false,
                   kSeventeen},
        TFieldCase{"CountryOfEighteen", 2, kSeventeen + u"!", false, TFieldFault::TooLong, false,
                   u""},
        TFieldCase{"GenreOutsideTheCodePage", 1, u"Straße", false, TFieldFault::NotInCodePage,
                   false, u""},
        TFieldCase{"GenreOutsideReplaced", 1, u"Straße", true, TFieldFault::NotInCodePage, true,
                   u"Stra?e"},
        TFieldCase{"LastCharacterOutsideTheCodePage", 1, u"Броненосеӆ", false,
                   TFieldFault::NotInCodePage, false, u""},
        TFieldCase{"LastCharacterOutsideReplaced", 1, u"Броненосеӆ", true,
                   TFieldFault::NotInCodePage, true, u"Броненосе?"},
        TFieldCase{"PairOfSurrogatesIsOneCharacter", 0, u"A😀", true, TFieldFault::NotInCodePage,
                   true, u"A?"},
        TFieldCase{"LoneSurrogate", 0, u"A\xD800", false, TFieldFault::NotInCodePage, false, u""},
        TFieldCase{"ControlCharactersAreText", 0, std::u16string(u"a\0\tb", 4), false,
                   TFieldFault::None, false, std::u16string(u"a\0\tb", 4)},
        TFieldCase{"Year", 3, u"1925", false, TFieldFault::None, false, u"1925"},
        TFieldCase{"Negative", 4, u"-5", false, TFieldFault::None, false, u"-5"},
        TFieldCase{"LeadingZeros", 4, u"0095", false, TFieldFault::None, false, u"95"},
        TFieldCase{"Largest", 3, u"2147483647", false, TFieldFault::None, false, u"2147483647"},
        TFieldCase{"Smallest", 3, u"-2147483648", false, TFieldFault::None, false, u"-2147483648"},
        TFieldCase{"OneAboveTheLargest", 3, u"2147483648", false, TFieldFault::OutOfRange, false,
                   u""},
        TFieldCase{"OneBelowTheSmallest", 3, u"-2147483649", false, TFieldFault::OutOfRange, false,
                   u""},
        TFieldCase{"FarOutOfRange", 3, u"99999999999999999999999", true, TFieldFault::OutOfRange,
                   false, u""},
        TFieldCase{"EmptyNumber", 3, u"", true, TFieldFault::Empty, false, u""},
        TFieldCase{"MinusAlone", 4, u"-", false, TFieldFault::NotANumber, false, u""},
        TFieldCase{"Plus", 4, u"+5", false, TFieldFault::NotANumber, false, u""},
        // A spreadsheet leaves spaces around a number.
        TFieldCase{"SpacesAround", 4, u" \t5 ", false, TFieldFault::None, false, u"5"},
        TFieldCase{"OnlySpaces", 3, u"  ", false, TFieldFault::Empty, false, u""},
        TFieldCase{"SpaceInside", 4, u"9 5", false, TFieldFault::NotANumber, false, u""},
        TFieldCase{"Decimal", 4, u"95.0", true, TFieldFault::NotANumber, false, u""},
        TFieldCase{"DigitsAfterARangeFault", 3, u"99999999999x", false, TFieldFault::NotANumber,
                   false, u""}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that are no well-formed UTF-8 are no character of any code page:
// an overlong "/" does not become one.
TEST(FieldOfText, FromBytesThatAreNoUtf8IsNotWritten) {
    const TCodePageEncoder encoder{TAnsiCodePage(1251)};
    // In order: an overlong "/", a surrogate after a good letter, a value above U+10FFFF, a
    // five-byte form, a lead byte at the end, a lone continuation byte, and a three-byte sequence
    // broken off by a letter.
    for (const std::string bytes : {"\xC0\xAF", "a\xED\xA0\x80", "\xF4\x90\x80\x80",
                                    "\xF8\x88\x80\x80\x80", "\xD0", "\x80", "\xE2\x82x"}) {
        TFilmRecord record{};
        const TFieldEncoding result = EncodeFilmText(bytes, 0, encoder, false, record);
        EXPECT_EQ(result.fault, TFieldFault::NotInCodePage) << bytes;
        // With no real character to name, the replacement character U+FFFD is reported as the
        // missing one.
        EXPECT_EQ(result.missing, U'\xFFFD') << bytes;
        // The length stays at zero even where a good "a" came first: a text is not stored up to
        // its first bad byte.
        EXPECT_EQ(record.Title.Length, 0) << bytes;
    }
    TFilmRecord record{};
    // The counterpart: the well-formed pair D0 96 is accepted and takes a single byte in the
    // field.
    EXPECT_EQ(EncodeFilmText(std::string_view("\xD0\x96"), 0, encoder, false, record).fault,
              TFieldFault::None);
    EXPECT_EQ(record.Title.Chars[0], 0xC6); // Ж
}

TEST(FieldOfText, TooLongAndOutsideTheCodePageSaysBoth) {
    const TCodePageEncoder encoder{TAnsiCodePage(1251)};
    TFilmRecord record;
    const TFieldEncoding result =
        EncodeFilmText(u"Straße und noch viel mehr Text", 0, encoder, false, record);
    // When both faults apply, the character outside the code page is the one reported in fault,
    // and tooLong carries the other.
    EXPECT_EQ(result.fault, TFieldFault::NotInCodePage);
    EXPECT_EQ(result.missing, U'ß');
    EXPECT_TRUE(result.tooLong);
    // The count covers the whole text and does not stop at the title's 20 characters or at the ß.
    EXPECT_EQ(result.characters, 30u);
}

// Any record whose bytes after each text are zero decodes to texts that
// encode back to the very same bytes.
TEST(FieldOfText, DecodedRecordsEncodeBackToTheirBytes) {
    // A new seed on each run; the trace prints it on failure, and putting that number here repeats
    // the same films.
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    for (const unsigned codePage : {1251u, 1252u}) {
        const TAnsiCodePage page(codePage);
        const TCodePageEncoder encoder(page);
        for (int n = 0; n < 2000; ++n) {
            // Zeroed first, so the bytes after each text are zero. Encoding clears them too, and
            // other leftovers there could not come back.
            TFilmRecord film{};
            // Generic because the country's field has a smaller capacity than the title and genre.
            const auto fill = [&](auto& field) {
                // The + 1 lets a full field occur. A length above the capacity would be cut in
                // decoding and could not be restored.
                field.Length = static_cast<std::uint8_t>(random() % (field.Capacity + 1));
                // Any byte value will do, zero and the holes of the code page included, since each
                // decodes to a character of its own.
                for (std::size_t i = 0; i < field.Length; ++i)
                    field.Chars[i] = static_cast<std::uint8_t>(random());
            };
            fill(film.Title);
            fill(film.Genre);
            fill(film.Country);
            // The low 32 bits of the random number, so negative years and durations occur as well.
            film.Year.Set(static_cast<std::int32_t>(random()));
            film.Duration.Set(static_cast<std::int32_t>(random()));

            const TFilmTexts texts = DecodeFilmRecord(film, page);
            TFilmRecord back;
            // The five columns cover the record without a gap, 21 + 21 + 18 + 4 + 4 = 68 bytes, so
            // none of this filler may survive the encoding.
            std::memset(back.Bytes(), 0xEE, FilmRecordSize);
            TFilmRecord backFromUtf8 = back;
            for (int col = 0; col < 5; ++col) {
                const std::u16string& text = texts[static_cast<std::size_t>(col)];
                // Written would also be true for a text that was cut or replaced, but with replace
                // off it can only mean that the text went in exactly.
                ASSERT_TRUE(EncodeFilmText(text, col, encoder, false, back).Written());
                ASSERT_TRUE(
                    EncodeFilmText(ToUtf8(text), col, encoder, false, backFromUtf8).Written());
            }
            ASSERT_EQ(std::memcmp(back.Bytes(), film.Bytes(), FilmRecordSize), 0)
                << "code page " << codePage << ", film " << n;
            // The UTF-8 way is compared with the film itself, so an error common to both ways of
            // encoding would not go unnoticed.
            ASSERT_EQ(std::memcmp(backFromUtf8.Bytes(), film.Bytes(), FilmRecordSize), 0)
                << "code page " << codePage << ", film " << n;
        }
    }
}

} // namespace
