// The CSV reader and writer: what spreadsheets write is read back field for
// field, wherever the input's blocks happen to end, and whatever is not well
// formed is a fault with the line and column where it is.

#include "tests/films/CsvTesting.h"

#include "films/TCsvReader.h"
#include "films/TCsvWriter.h"
#include "films/TOutput.h"
#include "films/TStringOutput.h"
#include "os/TIoResult.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- What is read ----

struct TReadCase {
    const char* name;
    std::string input;
    TCsvRows rows;
    // The line each row starts on, counting from 1. Left empty, it is not compared, so a case that
    // cares about line numbers must list them.
    std::vector<std::size_t> lines;
    char separator = ',';
};

class CsvRows : public testing::TestWithParam<TReadCase> {};

TEST_P(CsvRows, AreReadFieldForField) {
    const TCsvRead read = ReadCsv(GetParam().input);
    EXPECT_EQ(read.fault, TCsvFault::None) << "at " << read.faultLine << ":" << read.faultColumn;
    EXPECT_EQ(read.rows, GetParam().rows);
    if (!GetParam().lines.empty()) {
        EXPECT_EQ(read.lines, GetParam().lines);
    }
    EXPECT_EQ(read.separator, GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CsvRows,
    testing::Values(
        TReadCase{"Plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
        TReadCase{"NoLineEndAtTheEnd", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {}},
        TReadCase{"Crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        TReadCase{"CrAlone", "a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        TReadCase{"CrAloneThenTextAndLf", "a\rb\nc\n", {{"a"}, {"b"}, {"c"}}, {1, 2, 3}},
        TReadCase{"CrAloneThenAQuotedLineBreak",
                  "a\r\"\nb\",c\nd\n",
                  {{"a"}, {"\nb", "c"}, {"d"}},
                  {1, 2, 4}},
        TReadCase{
            "EmptyLinesAreNoRows", "\n\na,b\n\n\r\n1,2\n\n", {{"a", "b"}, {"1", "2"}}, {3, 6}},
        TReadCase{"QuotedSeparatorsQuotesAndLineBreaks",
                  "t\n\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\nnext\n",
                  {{"t"}, {"a,b", "say \"hi\"", "two\r\nlines"}, {"next"}},
                  {1, 2, 4}},
        TReadCase{"EmptyFields", ",,\n\"\",x\n", {{"", "", ""}, {"", "x"}}, {}},
        TReadCase{"SeparatorAtTheEnd", "a,b,\n", {{"a", "b", ""}}, {}},
        TReadCase{"SpacesAreText", " a , b \n", {{" a ", " b "}}, {}},
        TReadCase{"Nul", std::string("a\0b,c\n", 6), {{std::string("a\0b", 3), "c"}}, {}},
        TReadCase{"ByteOrderMark",
                  "\xEF\xBB\xBF"
                  "a,b\n",
                  {{"a", "b"}},
                  {}},
        TReadCase{"Semicolons",
                  "Название;Жанр;Страна;Год;Мин\r\nА,Б;В;\"Г;Д\";1;2\r\n",
                  {{"Название", "Жанр", "Страна", "Год", "Мин"}, {"А,Б", "В", "Г;Д", "1", "2"}},
                  {},
                  ';'},
        TReadCase{"SemicolonsThatMakeFiveColumns",
                  "a,x;b;c;d;e\n",
                  {{"a,x", "b", "c", "d", "e"}},
                  {},
                  ';'},
        TReadCase{"CommasThatMakeFiveColumns", "a;x,b,c,d,e\n", {{"a;x", "b", "c", "d", "e"}}, {}},
        TReadCase{"SeparatorFoundPastEmptyLines", "\n\na;b\n", {{"a", "b"}}, {}, ';'},
        TReadCase{"NothingAtAll", "", {}, {}}, TReadCase{"OnlyEmptyLines", "\r\n\n\r", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag comes from TInputText, which stands before the reader; the ByteOrderMark case above
// shows that the mark does not end up in the first field.
TEST(CsvRows, SayWhetherTheyHadAByteOrderMark) {
    EXPECT_TRUE(ReadCsv("\xEF\xBB\xBF"
                        "a\n")
                    .byteOrderMark);
    EXPECT_FALSE(ReadCsv("a\n").byteOrderMark);
}

// ---- What is not well formed ----

struct TFaultCase {
    const char* name;
    std::string input;
    TCsvFault fault;
    // The line where the faulty field stands, which need not be where its row starts or where the
    // input ends.
    std::size_t line;
    // Counts fields from 1, not characters: the surrogate after "a,b," is at column 3.
    std::size_t column;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const TFaultCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<TFaultCase> kFaults = {
    TFaultCase{"UnclosedQuote", "a,b\n1,\"open\n\n", TCsvFault::UnclosedQuote, 2, 2},
    TFaultCase{"TextAfterTheClosingQuote", "a\n\"x\"y\n", TCsvFault::TextAfterQuote, 2, 1},
    TFaultCase{"QuoteInAPlainField", "a\nx\"y\n", TCsvFault::QuoteInPlainField, 2, 1},
    TFaultCase{"SpaceBeforeAQuote", "a, \"b\"\n", TCsvFault::QuoteInPlainField, 1, 2},
    TFaultCase{"Cp1251Bytes", "a\nb,\xC6\xEB\n", TCsvFault::NotUtf8, 2, 2},
    TFaultCase{"Overlong", "\xC0\xAF\n", TCsvFault::NotUtf8, 1, 1},
    TFaultCase{"OverlongOfThreeBytes", "a,\xE0\x80\xAF\n", TCsvFault::NotUtf8, 1, 2},
    TFaultCase{"OverlongOfFourBytes", "a,\xF0\x80\x80\xAF\n", TCsvFault::NotUtf8, 1, 2},
    TFaultCase{"PastTheLastCharacter", "\xF4\x90\x80\x80\n", TCsvFault::NotUtf8, 1, 1},
    TFaultCase{"Surrogate", "a,b,\xED\xA0\x80\n", TCsvFault::NotUtf8, 1, 3},
    TFaultCase{"CutShortAtTheEnd", "a,\xE2\x82", TCsvFault::NotUtf8, 1, 2},
    TFaultCase{"CutShortBeforeASeparator", "a,\xE2\x82,b\n", TCsvFault::NotUtf8, 1, 2},
    TFaultCase{"LinesCountedThroughQuotedBreaks", "h\n\"a\nb\r\nc\"\n\"x\ny\",\xFF\n",
               TCsvFault::NotUtf8, 6, 2}};

class CsvFault : public testing::TestWithParam<TFaultCase> {};

TEST_P(CsvFault, IsFoundWhereItIs) {
    const TCsvRead read = ReadCsv(GetParam().input);
    EXPECT_EQ(read.fault, GetParam().fault);
    EXPECT_EQ(read.faultLine, GetParam().line);
    EXPECT_EQ(read.faultColumn, GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CsvFault, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows enough to fill the first block, which is read whole, so that what
// comes after them is read in blocks of the size asked for.
constexpr std::size_t kFillingLines = 40000;
const std::string kFillingRows = [] {
    std::string rows = "h\n";
    for (std::size_t i = 1; i < kFillingLines; ++i)
        rows += "x,y\n";
    return rows;
}();

class CsvFaultPastTheFirstBlock : public testing::TestWithParam<TFaultCase> {};

TEST_P(CsvFaultPastTheFirstBlock, IsFoundWhereItIsWhereverTheBlocksEnd) {
    // Blocks this small end inside characters, CRLF pairs and doubled quotes, so the reader has to
    // carry its state from one block to the next.
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE("blocks of " + std::to_string(block));
        const TCsvRead read = ReadCsv(kFillingRows + GetParam().input, block);
        EXPECT_EQ(read.fault, GetParam().fault);
        EXPECT_EQ(read.faultLine, kFillingLines + GetParam().line);
        EXPECT_EQ(read.faultColumn, GetParam().column);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CsvFaultPastTheFirstBlock, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvFault, OfTheInputIsItsIoCode) {
    // Fails on the first call without giving a byte. Next must then return false, with Fault
    // naming the kind of failure and IoCode keeping the source's own code.
    TCsvReader reader([](void*, std::size_t, std::size_t& done) {
        done = 0;
        return ioDeviceFailure;
    });
    TCsvRow row;
    EXPECT_FALSE(reader.Next(row));
    EXPECT_EQ(reader.Fault(), TCsvFault::ReadFailed);
    EXPECT_EQ(reader.IoCode(), ioDeviceFailure);
}

// ---- Memory stays the same whatever the input ----

TEST(CsvField, KeepsOnlyItsStartAndCountsTheRest) {
    // One byte and then 200 characters of two bytes: 201 characters in 401 bytes. The leading "a"
    // puts every "Ж" at an odd offset, so an even FieldRoom ends in the middle of one and only
    // FieldRoom - 1 bytes are kept. An odd FieldRoom would break the expectation below.
    std::string longText = "a";
    for (int i = 0; i < 200; ++i)
        longText += "Ж";
    const std::string row = std::string("x,") + longText + "\n";
    // At the start, and in blocks of any size past the first.
    for (const std::string& input : {row, kFillingRows + row}) {
        for (const std::size_t block : {std::size_t{1} << 20, std::size_t{1}, std::size_t{100}}) {
            SCOPED_TRACE("blocks of " + std::to_string(block));
            TCsvReader reader(SourceOf(input), block);
            const std::size_t line = input == row ? 1 : kFillingLines + 1;
            TCsvRow last;
            // Stops on the wanted row without calling Next again, so that last still describes it.
            // Input that ends too early is left to the assertion that follows.
            while (reader.Next(last) && last.line != line) {
            }
            ASSERT_EQ(last.line, line);
            ASSERT_EQ(last.Count(), 2u);
            const TCsvField& field = last.fields[1];
            EXPECT_TRUE(field.cut);
            EXPECT_EQ(field.characters, 201u);
            // The room ends inside a character, which goes whole.
            EXPECT_EQ(field.text, longText.substr(0, TCsvReader::FieldRoom - 1));
        }
    }
}

TEST(CsvRow, CountsFieldsPastThoseItKeeps) {
    std::string input;
    for (int i = 0; i < 20; ++i)
        input += std::string(i ? "," : "") + std::to_string(i);
    // ReadCsv copies no more than KeptFields of a row, so its result cannot show the true number.
    // The second reader is there to ask Count itself, which may exceed the fields that can be
    // looked at.
    const TCsvRead read = ReadCsv(input + "\n");
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].size(), TCsvReader::KeptFields);
    TCsvReader reader(SourceOf(input));
    TCsvRow row;
    ASSERT_TRUE(reader.Next(row));
    EXPECT_EQ(row.Count(), 20u);
}

// ---- Writing, and reading what was written ----

TEST(CsvWriter, QuotesOnlyWhatMustBeQuoted) {
    EXPECT_EQ(Written({{"a", "", "b c", "Жж"}}, ','), "a,,b c,Жж\r\n");
    // A separator, a quote, an LF or a CR is each enough to need quoting, and a quote inside is
    // doubled.
    EXPECT_EQ(Written({{"a,b", "say \"hi\"", "two\nlines", "cr\r"}}, ','),
              "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\r\n");
    // Only the separator in use matters: with semicolons "a,b" stays bare.
    EXPECT_EQ(Written({{"a,b", "a;b"}}, ';'), "a,b;\"a;b\"\r\n");
}

// Characters a CSV must treat with care, often: rows of them come back
// field for field, whichever separator, and wherever the blocks of the
// input end.
std::string RandomField(std::mt19937_64& random) {
    // The pieces cover characters of one to four bytes. CR and LF also come singly, so they can
    // meet by chance or stand alone. The NUL is built by length, since a plain literal would end
    // at it and give an empty string.
    static const std::vector<std::string> pieces = {
        "a", "Ж", "ё", ",", ";", "\"", "\r", "\n", "\r\n", " ", "😀", "€", std::string(1, '\0')};
    std::string field;
    // Zero to five pieces, so empty fields turn up often.
    const std::size_t length = random() % 6;
    for (std::size_t i = 0; i < length; ++i)
        field += pieces[random() % pieces.size()];
    return field;
}

TEST(CsvWriter, RowsComeBackFieldForFieldWhereverTheBlocksEnd) {
    // A new seed each run; the trace shows it on failure, and putting it here repeats the same
    // rows.
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    for (const char separator : {',', ';'}) {
        // The first row tells the separator; the rest are anything, enough
        // of them to go past the first block.
        TCsvRows rows = {{"Название фильма", "Жанр", "Страна", "Год выпуска", "Продолжительность"}};
        while (rows.size() < 10000) {
            std::vector<std::string> row;
            // At most six fields of at most 20 bytes (five pieces of four). They have to fit
            // KeptFields and FieldRoom, or the rows read back would be cut and differ from those
            // written.
            const std::size_t fields = 1 + random() % 6;
            for (std::size_t i = 0; i < fields; ++i)
                row.push_back(RandomField(random));
            // A row of one empty field is written as an empty line, which is
            // no row.
            if (row.size() == 1 && row[0].empty())
                row[0] = "x";
            rows.push_back(row);
        }
        const std::string text = Written(rows, separator);
        // Shorter text could fit in the first block, and then the block sizes tried below would
        // change nothing.
        ASSERT_GT(text.size(), 2u * 64 * 1024);
        const TCsvRead whole = ReadCsv(text);
        ASSERT_EQ(whole.fault, TCsvFault::None) << whole.faultLine;
        EXPECT_EQ(whole.separator, separator);
        ASSERT_EQ(whole.rows, rows);
        // The rows were already matched with what was written, but the line numbers have no list
        // of their own: the read with the default block size serves as the standard for them.
        for (const std::size_t block : {1u, 2u, 3u, 7u, 64u, 4099u}) {
            const TCsvRead read = ReadCsv(text, block);
            EXPECT_EQ(read.rows, whole.rows) << "blocks of " << block;
            EXPECT_EQ(read.lines, whole.lines) << "blocks of " << block;
        }
    }
}

} // namespace
