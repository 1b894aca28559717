// Import's one-pass way for the rows of a film CSV as nearly all of them
// are: it reads a row only when the CSV reader and the field-by-field
// encoding would make the very same record of it without a fault, and it
// leaves every other row where it starts.

#include "tests/films/CsvTesting.h"

#include "filmfile/FilmEncoding.h"
#include "filmfile/TAnsiCodePage.h"
#include "filmfile/TCodePageEncoder.h"
#include "filmfile/TFilmRecord.h"
#include "films/SpreadsheetMark.h"
#include "films/TCsvReader.h"
#include "films/TPlainFilmRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr int kThisYear = 2026;

const TCodePageEncoder& Encoder1251() {
    static const TCodePageEncoder encoder{TAnsiCodePage(1251)};
    return encoder;
}

// The record that the reader and the encoding, field by field, make of one
// row below a row of headings; none when they find anything wrong with it.
std::optional<TBytes> ReadTheLongWay(const std::string& row, char separator) {
    const std::string csv = std::string("t") + separator + "g" + separator + "c" + separator + "y" +
                            separator + "m\n" + row;
    TCsvReader reader(SourceOf(csv));
    TCsvRow headings;
    TCsvRow films;
    if (!reader.Next(headings) || !reader.Next(films) || films.Count() != 5)
        return std::nullopt;
    TFilmRecord record;
    for (int column = 0; column < 5; ++column) {
        const std::string_view text = films.fields[static_cast<std::size_t>(column)].text;
        if (!EncodeFilmText(column < 3 ? WithoutMark(text) : text, column, Encoder1251(), false,
                            record)
                 .Written())
            return std::nullopt;
    }
    TCsvRow more;
    if (reader.Next(more) || reader.Fault() != TCsvFault::None)
        return std::nullopt;
    return TBytes(record.Bytes(), record.Bytes() + FilmRecordSize);
}

struct TPlainRead {
    TPlainFilmRows::TRead read;
    std::vector<TBytes> records;
};

// The rows as the one-pass way reads them, from bytes followed by a line
// end that is none of theirs, as the reader's block is.
TPlainRead ReadPlainly(const std::string& rows, char separator, std::size_t most = 100) {
    const std::string block = rows + "\n";
    const TPlainFilmRows plain(Encoder1251(), separator, kThisYear);
    std::vector<std::uint8_t> records(most * FilmRecordSize);
    TPlainRead result;
    result.read = plain.Read(std::string_view(block.data(), rows.size()), records.data(), most);
    for (std::size_t i = 0; i < result.read.rows; ++i)
        result.records.emplace_back(
            records.begin() + static_cast<std::ptrdiff_t>(i * FilmRecordSize),
            records.begin() + static_cast<std::ptrdiff_t>((i + 1) * FilmRecordSize));
    return result;
}

struct TRowCase {
    const char* name;
    std::string row;
    char separator = ',';
};

void PrintTo(const TRowCase& c, std::ostream* out) {
    *out << c.name;
}

class PlainRow : public testing::TestWithParam<TRowCase> {};

TEST_P(PlainRow, IsReadInOnePassAsTheReaderWouldReadIt) {
    const TPlainRead plain = ReadPlainly(GetParam().row, GetParam().separator);
    ASSERT_EQ(plain.read.rows, 1u);
    EXPECT_EQ(plain.read.bytes, GetParam().row.size());
    EXPECT_FALSE(plain.read.leftToReader);
    const std::optional<TBytes> record = ReadTheLongWay(GetParam().row, GetParam().separator);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(plain.records[0], *record);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlainRow,
    testing::Values(TRowCase{"Ascii", "Alpha,Drama,France,1999,95\r\n"},
                    TRowCase{"Cyrillic", "Война и мир,Драма,СССР,1966,431\n"},
                    TRowCase{"Semicolons", "Фильм, и всё;Драма;СССР;1966;431\r\n", ';'},
                    TRowCase{"Tabs", "Фильм, и всё; и ещё\tДрама\tСССР\t1966\t431\r\n", '\t'},
                    TRowCase{"CrAlone", "Alpha,Drama,France,1999,95\r"},
                    TRowCase{"EmptyTexts", ",,,1999,95\n"},
                    TRowCase{
                        "FullFields",
                        "Двадцать букв ровно!,Twenty letters here!,Семнадцать знаков,1999,95\n"},
                    TRowCase{"FirstAndLastOfTheFilms", "a,b,c,1888,100000\n"},
                    TRowCase{"LeadingZeros", "a,b,c,0000001999,0000000000095\n"},
                    TRowCase{"SpacesAroundNumbers", "a,b,c, 1999 ,\t95\n"},
                    TRowCase{"FormulaOfAnotherProgram", "=1+1,+Drama,-,1999,95\n"},
                    TRowCase{"ValueOfAnotherProgram", "007,9/11,1E6,1999,95\n"},
                    TRowCase{"OtherLettersOfTheCodePage", "Ёё,«Жанр»,Україна,1999,95\n"},
                    // Quoted as spreadsheet programs quote every text cell.
                    TRowCase{"Quoted", "\"Alpha\",\"Драма\",\"\",1999,95\n"},
                    TRowCase{"QuotedSeparators", "\"A, B\";\"C; D\";\"E\";1999;95\r\n", ';'}),
    [](const auto& info) { return std::string(info.param.name); });

class RowForTheReader : public testing::TestWithParam<TRowCase> {};

// Whatever might be wrong, or read some other way, is not read here.
TEST_P(RowForTheReader, IsLeftWhereItStarts) {
    const TPlainRead plain = ReadPlainly(GetParam().row, ',');
    EXPECT_EQ(plain.read.rows, 0u);
    EXPECT_EQ(plain.read.bytes, 0u);
    EXPECT_TRUE(plain.read.leftToReader);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowForTheReader,
    testing::Values(TRowCase{"QuotedNumber", "Alpha,Drama,France,1999,\"95\"\n"},
                    TRowCase{"QuoteDoubled", "\"Say \"\"hi\"\"\",Drama,France,1999,95\n"},
                    TRowCase{"LineBreakQuoted", "\"Alpha\nBeta\",Drama,France,1999,95\n"},
                    TRowCase{"TextAfterTheQuote", "\"Alpha\"x,Drama,France,1999,95\n"},
                    TRowCase{"ApostropheQuoted", "\"'007\",Drama,France,1999,95\n"},
                    TRowCase{"ControlCharacter", "Al\x01pha,Drama,France,1999,95\n"},
                    TRowCase{"TabInAText", "Al\tpha,Drama,France,1999,95\n"},
                    TRowCase{"HoleOfTheCodePage", "Al\xC2\x98pha,Drama,France,1999,95\n"},
                    TRowCase{"YearBeforeFilms", "Alpha,Drama,France,1887,95\n"},
                    TRowCase{"YearFarAhead", "Alpha,Drama,France,2037,95\n"},
                    TRowCase{"RunningTimeZero", "Alpha,Drama,France,1999,0\n"},
                    TRowCase{"RunningTimeOfMonths", "Alpha,Drama,France,1999,100001\n"},
                    TRowCase{"QuoteInside", "Al\"pha,Drama,France,1999,95\n"},
                    TRowCase{"Apostrophe", "'=1+1,Drama,France,1999,95\n"},
                    TRowCase{"TitleOneTooLong", "Двадцать одна буква!!,Drama,France,1999,95\n"},
                    TRowCase{"CountryOneTooLong", "Alpha,Drama,Восемнадцать знаков,1999,95\n"},
                    TRowCase{"ThreeByteCharacter", "Alpha — Beta,Drama,France,1999,95\n"},
                    TRowCase{"NotInTheCodePage", "Alpha,Drama,Ελλάδα,1999,95\n"},
                    TRowCase{"NotUtf8", "Alpha,Drama,\xD0\xEE\xF1,1999,95\n"},
                    TRowCase{"Overlong", "Alpha,\xC0\xAF,France,1999,95\n"},
                    TRowCase{"LeadByteLast", "Alpha,Drama,France\xD0,1999,95\n"},
                    TRowCase{"FourColumns", "Alpha,Drama,1999,95\n"},
                    TRowCase{"SixColumns", "Alpha,Drama,France,1999,95,\n"},
                    TRowCase{"EmptyNumber", "Alpha,Drama,France,,95\n"},
                    TRowCase{"PlusSign", "Alpha,Drama,France,+1999,95\n"},
                    TRowCase{"Minus", "Alpha,Drama,France,-,95\n"},
                    TRowCase{"PastThe32Bits", "Alpha,Drama,France,2147483648,95\n"},
                    TRowCase{"BelowThe32Bits", "Alpha,Drama,France,1999,-2147483649\n"},
                    TRowCase{"SpaceInsideANumber", "Alpha,Drama,France,19 99,95\n"},
                    TRowCase{"NoLineEnd", "Alpha,Drama,France,1999,95"},
                    TRowCase{"CutInsideAText", "Alpha,Dra"}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows read one after another, up to where the one-pass way stops: the
// bytes it took, the rows it read and how the last of them ended, and
// whether the row after them is the reader's.
struct TRunCase {
    const char* name;
    std::string read; // the rows it reads
    std::string rest; // what it leaves
    std::size_t most;
    std::size_t rows;
    bool endedByCr;
    bool leftToReader;
};

void PrintTo(const TRunCase& c, std::ostream* out) {
    *out << c.name;
}

class RowsInOnePass : public testing::TestWithParam<TRunCase> {};

TEST_P(RowsInOnePass, AreReadUpToWhereTheyStop) {
    const TRunCase& c = GetParam();
    const TPlainRead plain = ReadPlainly(c.read + c.rest, ',', c.most);
    EXPECT_EQ(plain.read.rows, c.rows);
    EXPECT_EQ(plain.read.bytes, c.read.size());
    EXPECT_EQ(plain.read.endedByCr, c.endedByCr);
    EXPECT_EQ(plain.read.leftToReader, c.leftToReader);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowsInOnePass,
    testing::Values(
        TRunCase{"UpToTheFirstRowForTheReader", "A,B,C,1901,2\r\nD,E,F,1903,4\rG,H,I,1905,6\n",
                 "\"J\"\"\",K,L,1907,8\nM,N,O,1909,10\n", 100, 3, false, true},
        TRunCase{"BeforeAnEmptyLine", "A,B,C,1901,2\rD,E,F,1903,4\r", "\r\nG,H,I,1905,6\n", 100, 2,
                 true, false},
        TRunCase{"NoMoreThanThereIsRoomFor", "A,B,C,1901,2\nD,E,F,1903,4\n", "G,H,I,1905,6\n", 2, 2,
                 false, false},
        // A CR as the block's last byte ends its row; whether an LF follows
        // is the reader's to see in the next block.
        TRunCase{"EndedByACrAtTheEndOfTheBytes", "A,B,C,1901,2\r", "", 100, 1, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of pieces that are plain, odd or wrong, at random: every row read in
// one pass is a row that the long way reads as the very same record.
std::string RandomText(std::mt19937_64& random) {
    static const std::vector<std::string> pieces = {
        "a",    "Z",    " ",        "Ж",       "ё",  "№", "«", "'",  "=",
        "-",    "0",    "€",        "Ω",       "\"", ",", ";", "\t", std::string(1, '\0'),
        "\xD0", "\x80", "\xC0\xAF", "\xE2\x82"};
    // Often the start of a formula, with the mark before it or without.
    static const std::vector<std::string> starts = {"", "'", "'=", "''-", "=", "@", "'a"};
    std::string text = random() % 4 == 0 ? starts[random() % starts.size()] : "";
    const std::size_t length = random() % 22;
    for (std::size_t i = 0; i < length; ++i)
        text += random() % 30 != 0 ? pieces[random() % 5] : pieces[random() % pieces.size()];
    // Often quoted, as spreadsheets quote every text, the quotes inside
    // doubled or not.
    if (random() % 3 == 0) {
        std::string quoted = "\"";
        for (const char c : text)
            quoted += c == '"' && random() % 2 == 0 ? std::string("\"\"") : std::string(1, c);
        return quoted + "\"";
    }
    return text;
}

std::string RandomNumber(std::mt19937_64& random) {
    static const std::vector<std::string> odd = {
        "",    "-", "+1", " 1999", "95 ",  "\t95",   "2147483648", "-2147483649", "00000000001999",
        "1.5", "x", "0",  "1887",  "2037", "100001", "\"95\""};
    if (random() % 8 == 0)
        return odd[random() % odd.size()];
    // Mostly what films have, but any 32-bit number too.
    if (random() % 4 == 0)
        return std::to_string(static_cast<std::int32_t>(random()) >> (random() % 32));
    return std::to_string(1888 + random() % 140);
}

TEST(PlainRows, AreReadAsTheLongWayReadsThem) {
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::size_t plainRows = 0;
    std::size_t otherRows = 0;
    for (int n = 0; n < 20000; ++n) {
        const char separator = "\t;,,"[random() % 4];
        std::string row;
        const std::size_t columns = random() % 10 == 0 ? 4 + random() % 3 : 5;
        for (std::size_t c = 0; c < columns; ++c) {
            if (c != 0)
                row += separator;
            row += c < 3 ? RandomText(random) : RandomNumber(random);
        }
        row += ends[random() % 3];
        const TPlainRead plain = ReadPlainly(row, separator);
        if (plain.read.rows == 0) {
            ++otherRows;
            ASSERT_EQ(plain.read.bytes, 0u) << row;
            continue;
        }
        ++plainRows;
        ASSERT_EQ(plain.read.bytes, row.size()) << row;
        const std::optional<TBytes> record = ReadTheLongWay(row, separator);
        ASSERT_TRUE(record.has_value()) << row;
        ASSERT_EQ(plain.records[0], *record) << row;
    }
    // Both kinds came up often.
    EXPECT_GT(plainRows, 2000u);
    EXPECT_GT(otherRows, 2000u);
}

} // namespace
