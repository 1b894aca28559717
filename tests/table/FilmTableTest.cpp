/*
 * Runs short lists of table commands on a fresh film table and compares the end state with the one
 * written in the case. Small helpers build the steps, Apply turns a step into calls on the grid,
 * and the parameterised test then checks the row count, the current row and the texts of rows 1
 * and up. Steps build on one another, so their order decides which row a command hits. A last test
 * deletes the first of a million rows and checks the texts at both ends.
 */
#include "table/FilmTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using TRow = std::vector<std::u16string>;

// One command as plain data, so that a case can list its steps. Apply indexes texts without
// checking their number, so Add needs four and Fill needs five.
struct TStep {
    enum Kind { Title, Add, Delete, Select, Fill } kind;
    int value = 0;   // the item picked, the row selected, or the row filled
    TRow texts = {}; // genre, country, year, duration for Add; five texts for Fill
};

// Items count from 0 and the title lands in row item + 1, so item 2 goes into row 3. An item of -1
// stands for no choice and writes nothing.
TStep PickTitle(int item) {
    return {TStep::Title, item};
}
TStep AddRow(TRow texts) {
    return {TStep::Add, 0, std::move(texts)};
}
// Carries no row, because the command works on the current one: put SelectRow before it, or it
// hits row 1 of a fresh table.
TStep DeleteRow() {
    return {TStep::Delete};
}
// The grid throws for a row that is fixed or not shown, so the rows have to be filled or added
// before this step.
TStep SelectRow(int row) {
    return {TStep::Select, row};
}
// Puts texts straight into the grid, so a case can start from a known table without going through
// the commands under test.
TStep FillRow(int row, TRow texts) {
    return {TStep::Fill, row, std::move(texts)};
}

// The name also becomes part of the test's name, so it must be unique and hold letters and digits
// only.
struct TCommandCase {
    const char* name;
    std::vector<TStep> steps;
    int rowCount;
    int currentRow;
    std::vector<TRow> shownRows; // rows 1 to RowCount - 1, every column
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const TCommandCase& c, std::ostream* out) {
    *out << c.name;
}

void Apply(TStringGrid& grid, const TStep& step) {
    switch (step.kind) {
    case TStep::Title:
        WriteChosenTitle(grid, step.value);
        break;
    case TStep::Add:
        AddFilmRow(grid, step.texts[0], step.texts[1], step.texts[2], step.texts[3]);
        break;
    case TStep::Delete:
        DeleteCurrentRow(grid);
        break;
    case TStep::Select:
        grid.SetCurrentRow(step.value);
        break;
    case TStep::Fill:
        // Grows the table but never shrinks it: filling row 3 of a two-row table sets the count to
        // 4, while filling row 1 again leaves the count alone.
        if (grid.RowCount() <= step.value)
            grid.SetRowCount(step.value + 1);
        for (int col = 0; col < 5; ++col)
            grid.SetCell(col, step.value, step.texts[static_cast<std::size_t>(col)]);
        break;
    }
}

class TableCommands : public testing::TestWithParam<TCommandCase> {};

TEST_P(TableCommands, LeaveTheTableAsTheUserExpects) {
    const TCommandCase& c = GetParam();
    TStringGrid grid;
    SetUpFilmTable(grid);
    for (const TStep& step : c.steps)
        Apply(grid, step);

    EXPECT_EQ(grid.RowCount(), c.rowCount);
    EXPECT_EQ(grid.CurrentRow(), c.currentRow);
    // Stops the test here on a mismatch, since the loop below would otherwise read past the end of
    // shownRows.
    ASSERT_EQ(static_cast<int>(c.shownRows.size()), c.rowCount - 1);
    for (int row = 1; row < c.rowCount; ++row)
        EXPECT_EQ(grid.Row(row), c.shownRows[static_cast<std::size_t>(row - 1)]) << "row " << row;
}

const TRow kEmpty = {u"", u"", u"", u"", u""};
const TRow kOne = {u"Один", u"драма", u"Россия", u"1999", u"95"};
const TRow kTwo = {u"Два", u"комедия", u"США", u"2001", u"100"};
const TRow kThree = {u"Три", u"ужасы", u"Франция", u"1980", u"88"};

// A fresh table has two rows, the header and empty row 1. Adding writes columns 1 to 4 of the last
// row and then shows one row more, leaving the title alone. So after PickTitle(2) the title waits
// in hidden row 3, and two adds take the count from 2 to 4 and show it. Deleting moves later rows
// up and lowers the count, but the old last row keeps its texts, which is why kThree comes back
// when a later add shows that row again.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TableCommands,
    testing::Values(
        TCommandCase{"FreshStartTitleThenFieldsFillRowOne",
                     {PickTitle(0), AddRow({u"мистика", u"Россия", u"1990", u"93"})},
                     3,
                     1,
                     {{u"Время ведьм", u"мистика", u"Россия", u"1990", u"93"}, kEmpty}},
        TCommandCase{"TitleOfAHiddenRowShowsOnceTheTableGrows",
                     {PickTitle(2), AddRow({u"", u"", u"", u""}), AddRow({u"", u"", u"", u""})},
                     4,
                     1,
                     {kEmpty, kEmpty, {u"Амэрикен бой", u"", u"", u"", u""}}},
        TCommandCase{"HiddenTitleStaysHiddenBeforeThat", {PickTitle(2)}, 2, 1, {kEmpty}},
        TCommandCase{
            "EmptyFieldsStillAddARow", {AddRow({u"", u"", u"", u""})}, 3, 1, {kEmpty, kEmpty}},
        TCommandCase{"TextsGoInUnchanged",
                     {AddRow({u"  драма ", u"", u"девяносто", u"-0"})},
                     3,
                     1,
                     {{u"", u"  драма ", u"", u"девяносто", u"-0"}, kEmpty}},
        TCommandCase{"SecondItemIsWrittenWithTheTablesSpelling",
                     {PickTitle(1), AddRow({u"", u"", u"", u""})},
                     3,
                     1,
                     {kEmpty, {u"Любовь-Морковь3", u"", u"", u"", u""}}},
        TCommandCase{"FourthItemGoesIntoRowFour",
                     {PickTitle(3), AddRow({u"", u"", u"", u""}), AddRow({u"", u"", u"", u""}),
                      AddRow({u"", u"", u"", u""})},
                     5,
                     1,
                     {kEmpty, kEmpty, kEmpty, {u"Греческая смаковница", u"", u"", u"", u""}}},
        TCommandCase{"NoChoiceWritesNothing", {PickTitle(-1)}, 2, 1, {kEmpty}},
        TCommandCase{
            "PickingTitlesAgainRewritesOnlyTheirRows",
            {PickTitle(0), PickTitle(1), PickTitle(0), AddRow({u"", u"", u"", u""})},
            3,
            1,
            {{u"Время ведьм", u"", u"", u"", u""}, {u"Любовь-Морковь3", u"", u"", u"", u""}}},
        TCommandCase{
            "LastFilmRowIsNeverRemovedNorCleared", {FillRow(1, kOne), DeleteRow()}, 2, 1, {kOne}},
        TCommandCase{"RemovingAMiddleRowMovesTheRestUp",
                     {FillRow(1, kOne), FillRow(2, kTwo), FillRow(3, kThree), FillRow(4, kEmpty),
                      SelectRow(2), DeleteRow()},
                     4,
                     2,
                     {kOne, kThree, kEmpty}},
        TCommandCase{
            "RemovingTheLastRowHidesItAndTheRowAboveBecomesCurrent",
            {FillRow(1, kOne), FillRow(2, kTwo), FillRow(3, kThree), SelectRow(3), DeleteRow()},
            3,
            2,
            {kOne, kTwo}},
        TCommandCase{"AddAfterRemovingTheLastRowWritesOverTheNewLastRow",
                     {FillRow(1, kOne), FillRow(2, kTwo), FillRow(3, kThree), SelectRow(3),
                      DeleteRow(), AddRow({u"г", u"с", u"г", u"п"})},
                     4,
                     2,
                     // TRow 3 comes back with the texts it kept while hidden.
                     {kOne, {u"Два", u"г", u"с", u"г", u"п"}, kThree}},
        TCommandCase{"RemovingTheFirstRowKeepsTheLastRowsTextsHidden",
                     {FillRow(1, kOne), FillRow(2, kTwo), FillRow(3, kThree), SelectRow(1),
                      DeleteRow(), AddRow({u"", u"", u"", u""})},
                     4,
                     1,
                     {kTwo, {u"Три", u"", u"", u"", u""}, kThree}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableCommands, RemovingTheFirstOfAMillionRowsMovesEveryRowUp) {
    TStringGrid grid;
    SetUpFilmTable(grid);
    constexpr int kRows = 1'000'000;
    grid.SetRowCount(kRows + 1);
    // The last digit differs between neighbours, so a row that failed to move up would show the
    // wrong text.
    for (int row = 1; row <= kRows; ++row)
        grid.SetCell(ColTitle, row, std::u16string(u"фильм ") + char16_t(u'0' + row % 10));
    DeleteCurrentRow(grid);
    EXPECT_EQ(grid.RowCount(), kRows);
    EXPECT_EQ(grid.Cell(ColTitle, 1), u"фильм 2");
    // Before the deletion this row ended in 9; it now has the text of row 1,000,000, whose last
    // digit is 0.
    EXPECT_EQ(grid.Cell(ColTitle, kRows - 1), u"фильм 0");
    // This row is now just past the count and hidden, yet it still reads its old text.
    EXPECT_EQ(grid.Cell(ColTitle, kRows), u"фильм 0");
}

} // namespace
