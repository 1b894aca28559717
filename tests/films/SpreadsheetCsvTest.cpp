// What spreadsheet programs save, read back as the films it holds: UTF-8,
// UTF-16 and the code page's own CSV, told by the bytes or by --encoding;
// the empty columns and rows they leave and the spaces around numbers; and
// the marks that keep a text from changing on its way through one.

#include "tests/films/CsvTesting.h"
#include "tests/films/FilmsToolTesting.h"

#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TCodePageEncoder.h"
#include "films/SpreadsheetMark.h"
#include "films/TCsvWriter.h"
#include "films/TInputText.h"
#include "films/TOutput.h"
#include "text/Utf8.h"

#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Text as UTF-16 after its byte-order mark: appended, as GCC's -O2 for
// Windows takes adding the two up for an overlapping copy and refuses it.
std::u16string WithByteOrderMark(std::string_view utf8) {
    std::u16string text(1, u'\xFEFF');
    text += FromUtf8(utf8);
    return text;
}

namespace fs = std::filesystem;

// UTF-8 text in code page 1251; every character of it must be there.
std::string InCodePage1251(const std::string& utf8) {
    static const TCodePageEncoder encoder{TAnsiCodePage(1251)};
    std::string bytes;
    for (const char16_t c : FromUtf8(utf8)) {
        std::uint8_t byte = 0;
        EXPECT_TRUE(encoder.Encode(c, byte)) << utf8;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// ---- The bytes as UTF-8 ----

struct TDecodeCase {
    const char* name;
    std::string bytes;
    std::optional<TTextEncoding> given;
    std::string utf8;
    TTextEncoding encoding;
    bool byteOrderMark;
};

void PrintTo(const TDecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class InputText : public testing::TestWithParam<TDecodeCase> {};

// Whatever the reader asks for at a time, it gets the same text, and the
// encoding is told once when the bytes told it, never when it was given.
TEST_P(InputText, IsReadAsUtf8InPiecesOfAnySize) {
    const TDecodeCase& c = GetParam();
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{1} << 20}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        int told = 0;
        TInputText input(SourceOf(c.bytes), TAnsiCodePage(1251), c.given,
                         [&](TTextEncoding encoding, bool byteOrderMark) {
                             ++told;
                             EXPECT_EQ(encoding, c.encoding);
                             EXPECT_EQ(byteOrderMark, c.byteOrderMark);
                         });
        std::string text;
        std::string buffer(piece, '\0');
        for (;;) {
            std::size_t done = 0;
            ASSERT_EQ(input.Read(buffer.data(), piece, done), ioOk);
            text.append(buffer, 0, done);
            if (done < piece)
                break;
        }
        EXPECT_EQ(text, c.utf8);
        EXPECT_EQ(input.Encoding(), c.encoding);
        EXPECT_EQ(input.ByteOrderMark(), c.byteOrderMark);
        // Only a byte that is not ASCII, or a byte-order mark, tells.
        const bool toldByTheBytes =
            !c.given && std::any_of(c.bytes.begin(), c.bytes.end(),
                                    [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
        EXPECT_EQ(told, toldByTheBytes ? 1 : 0);
    }
}

const std::string kAscii(100000, 'a');

// Every character UTF-16 holds in one unit, and a pair of units for one it
// does not, twice over, more than a read's 64 KiB: the one-lookup path for
// each of them, and the long way after a pair.
std::u16string EveryUnit() {
    std::u16string text;
    for (int round = 0; round < 2; ++round) {
        for (char32_t c = 1; c <= 0xFFFF; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                text += static_cast<char16_t>(c);
        text += u"😀";
    }
    return text;
}
const std::u16string kEveryUnit = EveryUnit();

// Every byte of code page 1251, many times over, more than a read's 64 KiB.
std::string EveryByte() {
    std::string bytes;
    for (int round = 0; round < 300; ++round)
        for (int byte = 1; byte < 256; ++byte)
            bytes += static_cast<char>(byte);
    return bytes;
}
std::string EveryByteAsUtf8() {
    const TAnsiCodePage codePage(1251);
    std::u16string text;
    for (const char b : EveryByte())
        text += codePage.Decode(static_cast<std::uint8_t>(b));
    return ToUtf8(text);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, InputText,
    testing::Values(
        TDecodeCase{"Ascii", "Title,x\n", std::nullopt, "Title,x\n", TTextEncoding::Utf8, false},
        TDecodeCase{"Utf8", "Жанр,ё\n", std::nullopt, "Жанр,ё\n", TTextEncoding::Utf8, false},
        TDecodeCase{"Utf8WithItsMark", "\xEF\xBB\xBFЖанр", std::nullopt, "Жанр",
                    TTextEncoding::Utf8, true},
        TDecodeCase{"Utf16LittleEndian", Utf16(u"\xFEFFЖанр😀\r\n", true), std::nullopt, "Жанр😀\r\n",
                    TTextEncoding::Utf16LE, true},
        TDecodeCase{"Utf16BigEndian", Utf16(u"\xFEFFЖанр😀\r\n", false), std::nullopt, "Жанр😀\r\n",
                    TTextEncoding::Utf16BE, true},
        TDecodeCase{"Utf16EveryUnitLittleEndian", Utf16(u"\xFEFF" + kEveryUnit, true),
                    std::nullopt, ToUtf8(kEveryUnit), TTextEncoding::Utf16LE, true},
        TDecodeCase{"Utf16EveryUnitBigEndian", Utf16(u"\xFEFF" + kEveryUnit, false), std::nullopt,
                    ToUtf8(kEveryUnit), TTextEncoding::Utf16BE, true},
        TDecodeCase{"CodePageEveryByte", EveryByte(), TTextEncoding::CodePage, EveryByteAsUtf8(),
                    TTextEncoding::CodePage, false},
        TDecodeCase{"CodePage", "\xC6\xE0\xED\xF0 \xA8\xB8\n", std::nullopt, "Жанр Ёё\n",
                    TTextEncoding::CodePage, false},
        // ASCII reads the same in every encoding: the first byte that is not
        // decides, however far on.
        TDecodeCase{"CodePageFarOn", kAscii + "\xC6", std::nullopt, kAscii + "Ж",
                    TTextEncoding::CodePage, false},
        TDecodeCase{"Utf8FarOn", kAscii + "Ж", std::nullopt, kAscii + "Ж", TTextEncoding::Utf8,
                    false},
        // Т and Ё in 1251 happen to be a UTF-8 character; what follows is not.
        TDecodeCase{"CodePageThatStartsLikeUtf8", "\xD2\xA8\xE6\xE8\xEB", std::nullopt, "ТЁжил",
                    TTextEncoding::CodePage, false},
        // Mostly UTF-8: the stray byte is left for the reader to name.
        TDecodeCase{"Utf8WithAStrayByte", "Жанр, жанр, жанр\xFF", std::nullopt,
                    "Жанр, жанр, жанр\xFF", TTextEncoding::Utf8, false},
        TDecodeCase{"GivenCodePage", "Ж", TTextEncoding::CodePage, "Р–", TTextEncoding::CodePage,
                    false},
        TDecodeCase{"GivenUtf8", "\xC6", TTextEncoding::Utf8, "\xC6", TTextEncoding::Utf8, false},
        TDecodeCase{"GivenUtf8TakesItsMarkOff", "\xEF\xBB\xBFЖ", TTextEncoding::Utf8, "Ж",
                    TTextEncoding::Utf8, true},
        TDecodeCase{"GivenUtf16WithoutAMark", Utf16(u"Ж,a", true), TTextEncoding::Utf16LE, "Ж,a",
                    TTextEncoding::Utf16LE, false},
        TDecodeCase{"GivenCodePageKeepsAUtf8Mark", "\xEF\xBB\xBF", TTextEncoding::CodePage, "п»ї",
                    TTextEncoding::CodePage, false},
        // What is no character becomes a byte no UTF-8 holds, for the reader.
        TDecodeCase{"HalfASurrogatePair",
                    Utf16(u"\xFEFF\xD800"
                          u"a",
                          true),
                    std::nullopt,
                    "\xFF"
                    "a",
                    TTextEncoding::Utf16LE, true},
        TDecodeCase{"OddByteAtTheEnd",
                    Utf16(u"\xFEFF"
                          u"ab",
                          true) +
                        "c",
                    std::nullopt, "ab\xFF", TTextEncoding::Utf16LE, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Spreadsheet files into films ----

// The tool's own export of the tricky films, as rows.
TCsvRows TrickyRows(const TTempFolder& folder) {
    WriteBytes(folder.Path() / "films.dat", BytesOf(TrickyFilms()));
    const TToolRun run = RunTool({u"export", folder.Name("films.dat"), u"--code-page", u"1251"});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadCsv(run.out).rows;
}

struct TFormatCase {
    const char* name;
    std::function<std::string(const TCsvRows&)> file; // the rows as a spreadsheet saves them
    std::string told;                                 // the line that says how it was read
};

void PrintTo(const TFormatCase& c, std::ostream* out) {
    *out << c.name;
}

class SpreadsheetFormat : public testing::TestWithParam<TFormatCase> {};

TEST_P(SpreadsheetFormat, ImportsToTheSameFilms) {
    TTempFolder folder;
    const TCsvRows rows = TrickyRows(folder);
    WriteText(folder.Path() / "in.csv", GetParam().file(rows));
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("back.dat"),
                                  u"--code-page", u"1251"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder.Path() / "back.dat"), BytesOf(TrickyFilms()));
    if (GetParam().told.empty()) {
        EXPECT_EQ(run.err.find(": read "), std::string::npos) << run.err;
    } else {
        EXPECT_NE(run.err.find("in.csv: " + GetParam().told), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SpreadsheetFormat,
    testing::Values(TFormatCase{"Utf8", [](const TCsvRows& r) { return Written(r, ','); }, ""},
                    TFormatCase{"Utf8WithItsMarkAndSemicolons",
                                [](const TCsvRows& r) { return "\xEF\xBB\xBF" + Written(r, ';'); },
                                ""},
                    TFormatCase{"UnicodeText",
                                [](const TCsvRows& r) {
                                    return Utf16(WithByteOrderMark(Written(r, '\t')), true);
                                },
                                "read as UTF-16 text (little-endian)"},
                    TFormatCase{"UnicodeTextBigEndian",
                                [](const TCsvRows& r) {
                                    return Utf16(WithByteOrderMark(Written(r, '\t')), false);
                                },
                                "read as UTF-16 text (big-endian)"},
                    TFormatCase{"CodePageWithSemicolons",
                                [](const TCsvRows& r) { return InCodePage1251(Written(r, ';')); },
                                "not UTF-8 text, read in code page 1251"},
                    TFormatCase{"CodePageWithCommas",
                                [](const TCsvRows& r) { return InCodePage1251(Written(r, ',')); },
                                "not UTF-8 text, read in code page 1251"}),
    [](const auto& info) { return std::string(info.param.name); });

// The byte order is told in the words of the user's language, as the rest
// of the line is.
TEST(SpreadsheetFormat, TellsTheByteOrderInTheUsersLanguage) {
    TTempFolder folder;
    const std::string rows =
        "Название\tЖанр\tСтрана\tГод\tМин.\r\nФильм\tдрама\tСССР\t1970\t90\r\n";
    for (const bool little : {true, false}) {
        WriteText(folder.Path() / "in.csv", Utf16(WithByteOrderMark(rows), little));
        const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o",
                                      folder.Name("back.dat"), u"--force", u"--code-page", u"1251"},
                                     TLanguage::Russian);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(little ? "in.csv: прочитан как текст в UTF-16 (от младшего байта "
                                        "к старшему), как указывает метка порядка байтов\n"
                                      : "in.csv: прочитан как текст в UTF-16 (от старшего байта "
                                        "к младшему), как указывает метка порядка байтов\n"),
                  std::string::npos)
            << run.err;
    }
}

// Told how the file is written, the tool reads it so, bytes that look like
// UTF-8 included.
TEST(SpreadsheetFormat, IsReadAsTheUserSays) {
    TTempFolder folder;
    // "РЈ" in code page 1251 is the UTF-8 of "У".
    WriteText(folder.Path() / "in.csv",
              InCodePage1251("Название;Жанр;Страна;Год;Мин.\r\nРЈ;b;c;1999;95\r\n"));
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat"),
                                  u"--code-page", u"1251", u"--encoding", u"code-page"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, ""); // what the user said needs no word
    const TBytes films = ReadBytes(folder.Path() / "f.dat");
    ASSERT_EQ(films.size(), FilmRecordSize);
    EXPECT_EQ(films[0], 2); // two characters, Р and Ј
    const TToolRun wrong = RunTool(
        {u"import", folder.Name("in.csv"), u"-o", folder.Name("g.dat"), u"--encoding=UTF-16LE"});
    EXPECT_EQ(wrong.status, 1);
    const TToolRun unknown = RunTool(
        {u"import", folder.Name("in.csv"), u"-o", folder.Name("g.dat"), u"--encoding", u"koi8"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("'koi8' is not an encoding"), std::string::npos) << unknown.err;
}

// ---- What a spreadsheet leaves ----

const std::string kHeadings = "Название;Жанр;Страна;Год;Мин.\r\n";

struct TLeftoverCase {
    const char* name;
    std::string csv;
};

void PrintTo(const TLeftoverCase& c, std::ostream* out) {
    *out << c.name;
}

class Leftovers : public testing::TestWithParam<TLeftoverCase> {};

TEST_P(Leftovers, AreTakenForNothing) {
    TTempFolder folder;
    WriteText(folder.Path() / "plain.csv",
              kHeadings + "Alpha;Drama;France;1999;95\r\nBeta;Noir;UK;1949;104\r\n");
    ASSERT_EQ(
        RunTool({u"import", folder.Name("plain.csv"), u"-o", folder.Name("plain.dat")}).status, 0);
    WriteText(folder.Path() / "in.csv", GetParam().csv);
    const TToolRun run = RunTool({u"import", folder.Name("in.csv"), u"-o", folder.Name("f.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(folder.Path() / "f.dat"), ReadBytes(folder.Path() / "plain.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Csvs, Leftovers,
    testing::Values(
        TLeftoverCase{"EmptyColumnsAfterTheFifth",
                      kHeadings + "Alpha;Drama;France;1999;95;;\r\nBeta;Noir;UK;1949;104;\r\n"},
        TLeftoverCase{"EmptyColumnsAfterTheHeadings",
                      "Название;Жанр;Страна;Год;Мин.;;;\r\nAlpha;Drama;France;1999;95\r\n"
                      "Beta;Noir;UK;1949;104\r\n"},
        TLeftoverCase{"RowsOfEmptyFields",
                      ";;;;;;\r\n" + kHeadings +
                          ";;;;;\r\nAlpha;Drama;France;1999;95\r\n;;\r\n"
                          "\"\";\"\";\"\";\"\";\"\"\r\nBeta;Noir;UK;1949;104\r\n;;;;;;;;;;;;\r\n"},
        TLeftoverCase{"SpacesAroundNumbers",
                      kHeadings +
                          "Alpha;Drama;France; 1999 ;\t95\r\nBeta;Noir;UK;  1949;104 \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Marks against a spreadsheet's reading ----

struct TMarkCase {
    const char* text;
    bool marked;
};

class SpreadsheetMark : public testing::TestWithParam<TMarkCase> {};

TEST_P(SpreadsheetMark, GoesOnEveryTextASpreadsheetWouldChange) {
    EXPECT_EQ(NeedsMark(GetParam().text), GetParam().marked);
    // Put together a step at a time: "'" + std::string(...) trips GCC 12's
    // -Wrestrict at -O3, as the Windows release build compiles it.
    std::string marked = "'";
    marked += GetParam().text;
    EXPECT_EQ(WithoutMark(marked), GetParam().marked ? GetParam().text : marked);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpreadsheetMark,
    testing::Values(TMarkCase{"007", true}, TMarkCase{"9/11", true}, TMarkCase{"1+1", true},
                    TMarkCase{"1E6", true}, TMarkCase{"3.14", true}, TMarkCase{"3,14", true},
                    TMarkCase{"12.5.2000", true}, TMarkCase{"10:30 PM", true},
                    TMarkCase{"(5)", true}, TMarkCase{"1 000", true},
                    TMarkCase{"1\xC2\xA0"
                              "000",
                              true},
                    TMarkCase{"$5", true}, TMarkCase{"5 руб.", true}, TMarkCase{"50 %", true},
                    TMarkCase{" 1970 ", true}, TMarkCase{"June 1941", true},
                    TMarkCase{"Июнь 1941", true}, TMarkCase{"22 июня", true},
                    TMarkCase{"5 янв", true}, TMarkCase{"TRUE", true}, TMarkCase{"false", true},
                    TMarkCase{"ИСТИНА", true}, TMarkCase{"Ложь", true}, TMarkCase{"'007", true},
                    TMarkCase{"Воскресенье, 22 июня", true}, TMarkCase{"Friday, October 13", true},
                    TMarkCase{"Пн 22.06", true}, TMarkCase{"1941-06-22T04:00", true},
                    TMarkCase{"22.06.1941 г.", true}, TMarkCase{"T2", true},
                    // Marked by the first release, whose CSVs import as they did.
                    TMarkCase{"A1", true}, TMarkCase{"E5", true}, TMarkCase{"p 1", true},
                    TMarkCase{"=1+1", true}, TMarkCase{"-Минус", true}, TMarkCase{"''@x", true},
                    TMarkCase{"Ёжик в тумане", false}, TMarkCase{"12 Angry Men", false},
                    TMarkCase{"2001: A Space Odyssey", false}, TMarkCase{"3:10 to Yuma", false},
                    TMarkCase{"9 1/2 Weeks", false}, TMarkCase{"8½", false},
                    TMarkCase{"XII", false}, TMarkCase{"Q1", false}, TMarkCase{"May", false},
                    TMarkCase{"Терминатор 2", false}, TMarkCase{"True Lies", false},
                    TMarkCase{"1st", false}, TMarkCase{"Friday the 13th", false},
                    TMarkCase{"'", false}, TMarkCase{"'abc", false}, TMarkCase{"", false}),
    [](const auto& info) { return "text" + std::to_string(info.index); });

// A text without a digit that needs the mark begins with a character that
// says it may: export passes over every other by its first byte.
TEST(SpreadsheetMark, NeedsNoneOnATextWithoutADigitThatBeginsOtherwise) {
    for (const unsigned codePage : {1251u, 1252u}) {
        const TAnsiCodePage page(codePage);
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::string first =
                ToUtf8(std::u16string(1, page.Decode(static_cast<std::uint8_t>(byte))));
            if (MayBeginAMarkedText(first) || (byte >= '0' && byte <= '9'))
                continue;
            for (const char* rest : {"", "RUE", "rue", "ALSE", "alse", "СТИНА", "стина", "ОЖЬ",
                                     "ожь", " TRUE", "=x", "'=x"})
                EXPECT_FALSE(NeedsMark(first + rest)) << codePage << " " << byte << " " << rest;
        }
    }
    for (const char* text : {"TRUE", "true", "FALSE", "false", "ИСТИНА", "истина", "ЛОЖЬ", "ложь",
                             " TRUE", "'=x", "=x", "+x", "-x", "@x", "\tx", "\rx"}) {
        EXPECT_TRUE(NeedsMark(text)) << text;
        const std::size_t first = (static_cast<unsigned char>(text[0]) & 0xE0) == 0xC0 ? 2 : 1;
        EXPECT_TRUE(MayBeginAMarkedText(std::string_view(text, first))) << text;
    }
}

} // namespace
