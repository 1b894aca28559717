#include "table/TCellColumn.h"

#include "TStoreProbe.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The column against the plainest store there is, through long runs of
// writes, rows moved up and copies of a cell onto another, with texts large
// enough that the column starts many chunks along the way.
TEST(CellColumn, KeepsTheSameTextsAsAPlainStore) {
    std::mt19937 random(2024);
    TCellColumn column;
    std::vector<std::u16string> plain;
    auto plainGet = [&](std::size_t row) {
        return row < plain.size() ? plain[row] : std::u16string();
    };
    auto plainSet = [&](std::size_t row, const std::u16string& text) {
        if (row >= plain.size())
            plain.resize(row + 1);
        plain[row] = text;
    };

    for (int step = 0; step < 20000; ++step) {
        const std::size_t row = random() % 64;
        switch (random() % 4) {
        case 0:
        case 1: {
            const std::size_t length = random() % 8 == 0 ? 3000 + random() % 5000 : random() % 12;
            const std::u16string text(length, static_cast<char16_t>(u'а' + random() % 32));
            column.Set(row, text);
            plainSet(row, text);
            break;
        }
        case 2: { // a cell copied onto another of the same column
            const std::size_t source = random() % 64;
            column.Set(row, column.Get(source));
            plainSet(row, plainGet(source));
            break;
        }
        case 3: { // rows moved up, as deleting a row does; the last keeps its text
            const std::size_t last = row + 1 + random() % 24;
            column.MoveRowsUp(row, last);
            for (std::size_t r = row; r < last; ++r)
                plainSet(r, plainGet(r + 1));
            break;
        }
        }
        if (step % 97 == 0) {
            for (std::size_t r = 0; r < 90; ++r)
                ASSERT_EQ(column.Get(r), plainGet(r)) << "step " << step << " row " << r;
        }
    }
    for (std::size_t r = 0; r < 90; ++r)
        EXPECT_EQ(column.Get(r), plainGet(r)) << "row " << r;
}

// A column that has only ever held long texts, each written over, still
// keeps the first short one.
TEST(CellColumn, AShortTextAfterOnlyLongOnesIsKept) {
    TCellColumn column;
    const std::u16string longText(30'000, u'ж');
    for (int round = 0; round < 3; ++round) {
        column.Set(1, longText);
        column.Set(1, u"");
    }
    column.Set(2, u"x");
    EXPECT_EQ(column.Get(2), u"x");
    EXPECT_EQ(column.Get(1), u"");
}

TEST(CellColumn, ACellCopiedOntoItselfKeepsItsText) {
    TCellColumn column;
    column.Set(3, u"Греческая смаковница");
    column.Set(3, column.Get(3));
    EXPECT_EQ(column.Get(3), u"Греческая смаковница");
}

// A cell written over leaves every other cell that had the same text alone.
TEST(CellColumn, CellsWithTheSameTextStayApartWhenOneChanges) {
    TCellColumn column;
    for (std::size_t row = 0; row < 100'000; ++row)
        column.Set(row, row % 3 == 0 ? u"Комедия" : u"Драма");
    column.Set(3, u"Мелодрама");
    column.Set(4, column.Get(3));
    for (std::size_t row = 0; row < 100'000; ++row) {
        const std::u16string_view want = row == 3 || row == 4 ? u"Мелодрама"
                                         : row % 3 == 0       ? u"Комедия"
                                                              : u"Драма";
        ASSERT_EQ(column.Get(row), want) << "row " << row;
    }
}

// A text longer than one chunk's worth of characters, among short ones,
// through row copies and long texts written over one another.
TEST(CellColumn, KeepsTextsOfMillionsOfCharacters) {
    TCellColumn column;
    const std::u16string longText(3'000'000, u'ж');
    column.Set(0, u"до");
    column.Set(1, longText);
    column.Set(2, u"после");
    column.Set(3, column.Get(1));
    for (int round = 0; round < 10; ++round)
        column.Set(4, std::u16string(2'000'000 + round, u'я'));
    EXPECT_EQ(column.Get(0), u"до");
    EXPECT_EQ(column.Get(1), longText);
    EXPECT_EQ(column.Get(2), u"после");
    EXPECT_EQ(column.Get(3), longText);
    EXPECT_EQ(column.Get(4), std::u16string(2'000'009, u'я'));
}

TEST(CellColumn, EmptyTextsFarDownTakeNoRoom) {
    TCellColumn column;
    column.Set(1'000'000'000, u"");
    EXPECT_EQ(TStoreProbe::PageRoom(column), 0u);
    EXPECT_EQ(column.Get(1'000'000'000), u"");
}

} // namespace
