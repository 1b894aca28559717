#include "table/FilmTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::u16string>;

struct Step {
    enum Kind { Title, Add, Delete, Select, Fill } kind;
    int value = 0;  // the item picked, the row selected, or the row filled
    Row texts = {}; // genre, country, year, duration for Add; five texts for Fill
};

Step PickTitle(int item) {
    return {Step::Title, item};
}
Step AddRow(Row texts) {
    return {Step::Add, 0, std::move(texts)};
}
Step DeleteRow() {
    return {Step::Delete};
}
Step SelectRow(int row) {
    return {Step::Select, row};
}
Step FillRow(int row, Row texts) {
    return {Step::Fill, row, std::move(texts)};
}

struct CommandCase {
    const char* name;
    std::vector<Step> steps;
    int rowCount;
    int currentRow;
    std::vector<Row> shownRows; // rows 1 to RowCount - 1, every column
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

void Apply(TStringGrid& grid, const Step& step) {
    switch (step.kind) {
    case Step::Title:
        WriteChosenTitle(grid, step.value);
        break;
    case Step::Add:
        AddFilmRow(grid, step.texts[0], step.texts[1], step.texts[2], step.texts[3]);
        break;
    case Step::Delete:
        DeleteCurrentRow(grid);
        break;
    case Step::Select:
        grid.SetCurrentRow(step.value);
        break;
    case Step::Fill:
        if (grid.RowCount() <= step.value)
            grid.SetRowCount(step.value + 1);
        for (int col = 0; col < 5; ++col)
            grid.SetCell(col, step.value, step.texts[static_cast<std::size_t>(col)]);
        break;
    }
}

class TableCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(TableCommands, LeaveTheTableAsTheUserExpects) {
    const CommandCase& c = GetParam();
    TStringGrid grid;
    SetUpFilmTable(grid);
    for (const Step& step : c.steps)
        Apply(grid, step);

    EXPECT_EQ(grid.RowCount(), c.rowCount);
    EXPECT_EQ(grid.CurrentRow(), c.currentRow);
    ASSERT_EQ(static_cast<int>(c.shownRows.size()), c.rowCount - 1);
    for (int row = 1; row < c.rowCount; ++row)
        EXPECT_EQ(grid.Row(row), c.shownRows[static_cast<std::size_t>(row - 1)]) << "row " << row;
}

const Row kEmpty = {u"", u"", u"", u"", u""};
const Row kOne = {u"Один", u"драма", u"Россия", u"1999", u"95"};
const Row kTwo = {u"Два", u"комедия", u"США", u"2001", u"100"};
const Row kThree = {u"Три", u"ужасы", u"Франция", u"1980", u"88"};

INSTANTIATE_TEST_SUITE_P(
    Sequences, TableCommands,
    testing::Values(
        CommandCase{"FreshStartTitleThenFieldsFillRowOne",
                    {PickTitle(0), AddRow({u"мистика", u"Россия", u"1990", u"93"})},
                    3,
                    1,
                    {{u"Время ведьм", u"мистика", u"Россия", u"1990", u"93"}, kEmpty}},
        CommandCase{"TitleOfAHiddenRowShowsOnceTheTableGrows",
                    {PickTitle(2), AddRow({u"", u"", u"", u""}), AddRow({u"", u"", u"", u""})},
                    4,
                    1,
                    {kEmpty, kEmpty, {u"Амэрикен бой", u"", u"", u"", u""}}},
        CommandCase{"HiddenTitleStaysHiddenBeforeThat", {PickTitle(2)}, 2, 1, {kEmpty}},
        CommandCase{
            "EmptyFieldsStillAddARow", {AddRow({u"", u"", u"", u""})}, 3, 1, {kEmpty, kEmpty}},
        CommandCase{"TextsGoInUnchanged",
                    {AddRow({u"  драма ", u"", u"девяносто", u"-0"})},
                    3,
                    1,
                    {{u"", u"  драма ", u"", u"девяносто", u"-0"}, kEmpty}},
        CommandCase{"SecondItemIsWrittenWithTheTablesSpelling",
                    {PickTitle(1), AddRow({u"", u"", u"", u""})},
                    3,
                    1,
                    {kEmpty, {u"Любовь-Морковь3", u"", u"", u"", u""}}},
        CommandCase{"FourthItemGoesIntoRowFour",
                    {PickTitle(3), AddRow({u"", u"", u"", u""}), AddRow({u"", u"", u"", u""}),
                     AddRow({u"", u"", u"", u""})},
                    5,
                    1,
                    {kEmpty, kEmpty, kEmpty, {u"Греческая смаковница", u"", u"", u"", u""}}},
        CommandCase{"NoChoiceWritesNothing", {PickTitle(-1)}, 2, 1, {kEmpty}},
        CommandCase{
            "PickingTitlesAgainRewritesOnlyTheirRows",
            {PickTitle(0), PickTitle(1), PickTitle(0), AddRow({u"", u"", u"", u""})},
            3,
            1,
            {{u"Время ведьм", u"", u"", u"", u""}, {u"Любовь-Морковь3", u"", u"", u"", u""}}},
        CommandCase{
            "LastFilmRowIsNeverRemovedNorCleared", {FillRow(1, kOne), DeleteRow()}, 2, 1, {kOne}},
        CommandCase{"RemovingAMiddleRowMovesTheRestUp",
                    {FillRow(1, kOne), FillRow(2, kTwo), FillRow(3, kThree), FillRow(4, kEmpty),
                     SelectRow(2), DeleteRow()},
                    4,
                    2,
                    {kOne, kThree, kEmpty}},
        CommandCase{
            "RemovingTheLastRowHidesItAndTheRowAboveBecomesCurrent",
            {FillRow(1, kOne), FillRow(2, kTwo), FillRow(3, kThree), SelectRow(3), DeleteRow()},
            3,
            2,
            {kOne, kTwo}},
        CommandCase{"AddAfterRemovingTheLastRowWritesOverTheNewLastRow",
                    {FillRow(1, kOne), FillRow(2, kTwo), FillRow(3, kThree), SelectRow(3),
                     DeleteRow(), AddRow({u"г", u"с", u"г", u"п"})},
                    4,
                    2,
                    // Row 3 comes back with the texts it kept while hidden.
                    {kOne, {u"Два", u"г", u"с", u"г", u"п"}, kThree}},
        CommandCase{"RemovingTheFirstRowKeepsTheLastRowsTextsHidden",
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
    for (int row = 1; row <= kRows; ++row)
        grid.SetCell(ColTitle, row, std::u16string(u"фильм ") + char16_t(u'0' + row % 10));
    DeleteCurrentRow(grid);
    EXPECT_EQ(grid.RowCount(), kRows);
    EXPECT_EQ(grid.Cell(ColTitle, 1), u"фильм 2");
    EXPECT_EQ(grid.Cell(ColTitle, kRows - 1), u"фильм 0");
    EXPECT_EQ(grid.Cell(ColTitle, kRows), u"фильм 0");
}

} // namespace
