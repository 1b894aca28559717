/*
 * Checks how a 68-byte film record becomes five column texts, and how many whole records a file of
 * a given size holds. Each record case lays a few bytes into a zeroed record and names the texts
 * that must come out. The same cases run through three ways of decoding: into new texts, into
 * texts used before, and one column at a time into a caller's buffer, so a difference between the
 * three shows up as a failure.
 */
#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

// Bytes laid into a record at an offset, as a film file would hold them.
struct TPatch {
    std::size_t offset;
    std::string_view bytes;
};

struct TRecordCase {
    const char* name;
    std::vector<TPatch> patches;
    // In column order: title, genre, country, year, duration.
    TFilmTexts want;
};

std::ostream& operator<<(std::ostream& out, const TRecordCase& c) {
    return out << c.name;
}

// Bytes that no patch covers stay zero and read as an empty text or the number 0. A patch has to
// end within the 68 bytes of the record, and a later patch overwrites an earlier one.
TFilmRecord MakeRecord(const std::vector<TPatch>& patches) {
    TFilmRecord record{};
    for (const TPatch& p : patches)
        std::memcpy(record.Bytes() + p.offset, p.bytes.data(), p.bytes.size());
    return record;
}

// A length byte that overruns its field, and the fields after it filled with
// letters that would show up if decoding read on.
const auto TwentyLetters = "ABCDEFGHIJKLMNOPQRST"sv;
// Exactly the country's room: its length byte is at 42 and its characters at 43 to 59, right
// before the year at 60.
const auto SeventeenLetters = "abcdefghijklmnopq"sv;

// Numbers are four bytes, lowest first: CF 07 00 00 is 0x07CF, or 1999. The sv suffix keeps zero
// bytes that would end a plain C string. "\x03" stands apart from "Abc" because a hex escape would
// otherwise swallow the letters A, b and c as digits. In CountryLength255CutAtFieldEnd the year's
// bytes are the characters 1 and 2, which would appear in the country if decoding ran past its
// field.
const TRecordCase RecordCases[] = {
    {"AllZero", {}, {u"", u"", u"", u"0", u"0"}},
    {"Duration95", {{64, "\x5F\x00\x00\x00"sv}}, {u"", u"", u"", u"0", u"95"}},
    {"NegativeDuration", {{64, "\xFB\xFF\xFF\xFF"sv}}, {u"", u"", u"", u"0", u"-5"}},
    {"SmallestYear", {{60, "\x00\x00\x00\x80"sv}}, {u"", u"", u"", u"-2147483648", u"0"}},
    {"LargestYear", {{60, "\xFF\xFF\xFF\x7F"sv}}, {u"", u"", u"", u"2147483647", u"0"}},
    {"YearWithoutLeadingZerosOrGrouping",
     {{60, "\xCF\x07\x00\x00"sv}, {64, "\x40\x42\x0F\x00"sv}},
     {u"", u"", u"", u"1999", u"1000000"}},
    {"TitleStopsAtItsLength",
     {{0, "\x03"
          "AbcJUNK"sv}},
     {u"Abc", u"", u"", u"0", u"0"}},
    {"EachStringAtItsOwnOffset",
     {{0, "\x01T"sv},
      {21, "\x02Ge"sv},
      {42, "\x03"
           "Cou"sv}},
     {u"T", u"Ge", u"Cou", u"0", u"0"}},
    {"FullFields",
     {{0, "\x14"sv},
      {1, TwentyLetters},
      {21, "\x14"sv},
      {22, TwentyLetters},
      {42, "\x11"sv},
      {43, SeventeenLetters}},
     {u"ABCDEFGHIJKLMNOPQRST", u"ABCDEFGHIJKLMNOPQRST", u"abcdefghijklmnopq", u"0", u"0"}},
    {"TitleLength21CutAtFieldEnd",
     {{0, "\x15"sv}, {1, TwentyLetters}, {21, "\x02Ge"sv}},
     {u"ABCDEFGHIJKLMNOPQRST", u"Ge", u"", u"0", u"0"}},
    {"GenreLength255CutAtFieldEnd",
     {{21, "\xFF"sv}, {22, TwentyLetters}, {42, "\x01Z"sv}},
     {u"", u"ABCDEFGHIJKLMNOPQRST", u"Z", u"0", u"0"}},
    {"CountryLength255CutAtFieldEnd",
     {{42, "\xFF"sv}, {43, SeventeenLetters}, {60, "\x31\x32\x00\x00"sv}},
     {u"", u"", u"abcdefghijklmnopq", u"12849", u"0"}},
    // Cyrillic in code page 1251: "Время ведьм", "Комедия", "Россия".
    {"CyrillicThrough1251",
     {{0, "\x0B\xC2\xF0\xE5\xEC\xFF\x20\xE2\xE5\xE4\xFC\xEC"sv},
      {21, "\x07\xCA\xEE\xEC\xE5\xE4\xE8\xFF"sv},
      {42, "\x06\xD0\xEE\xF1\xF1\xE8\xFF"sv}},
     {u"Время ведьм", u"Комедия", u"Россия", u"0", u"0"}},
    {"YoAndNumeroSign", {{0, "\x03\xA8\xB8\xB9"sv}}, {u"Ёё№", u"", u"", u"0", u"0"}},
};

class RecordDecoding : public testing::TestWithParam<TRecordCase> {
protected:
    // Explicitly 1251, so the cases mean the same whatever the system's page.
    inline static const TAnsiCodePage Cp1251{1251};
};

TEST_P(RecordDecoding, GivesTheFiveColumnTexts) {
    const TRecordCase& c = GetParam();
    EXPECT_EQ(DecodeFilmRecord(MakeRecord(c.patches), Cp1251), c.want);
}

TEST_P(RecordDecoding, IntoUsedTextsGivesTheSame) {
    const TRecordCase& c = GetParam();
    // Old texts that are not empty, one longer than a field can hold, so that anything appended to
    // or left over from them would show.
    TFilmTexts texts = {u"old title, longer than any field", u"old", u"old", u"-1", u"-1"};

    DecodeFilmRecord(MakeRecord(c.patches), Cp1251, texts);

    EXPECT_EQ(texts, c.want);
}

TEST_P(RecordDecoding, OneColumnAtATimeIntoRoomGivesTheSame) {
    const TRecordCase& c = GetParam();
    const TFilmRecord record = MakeRecord(c.patches);
    TFilmTextRoom room;
    room.fill(u'#'); // whatever an earlier text left there
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(DecodeFilmText(record, col, Cp1251, room), c.want[static_cast<std::size_t>(col)])
            << "column " << col;
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordDecoding, testing::ValuesIn(RecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TFileSizeCase {
    std::uint64_t bytes;
    std::uint64_t records;
};

class WholeRecordCount : public testing::TestWithParam<TFileSizeCase> {};

TEST_P(WholeRecordCount, IgnoresBytesAfterTheLastWholeRecord) {
    EXPECT_EQ(WholeRecords(GetParam().bytes), GetParam().records);
}

// 150 bytes are two records of 68 and 14 bytes over. The last case holds 2^32 + 1 records, a count
// that would come out as 1 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WholeRecordCount,
    testing::Values(TFileSizeCase{0, 0}, TFileSizeCase{67, 0}, TFileSizeCase{68, 1},
                    TFileSizeCase{136, 2}, TFileSizeCase{150, 2},
                    TFileSizeCase{68ull * 0x1'0000'0001ull + 67, 0x1'0000'0001ull}),
    [](const auto& info) { return "Bytes" + std::to_string(info.param.bytes); });

} // namespace
