/*
 * Checks the string grid's rules for counts, fixed rows, the current row, cell texts, sizes,
 * options and listener calls. Tables of cases cover the clamping of row counts and the rejection
 * of bad fixed row counts, and single tests cover the rest. Lowering a count hides cells but keeps
 * their texts, while row heights and column widths beyond it are dropped. A randomised test holds
 * CopyRowsUp against a plain loop of row copies on a second grid with the same contents.
 */
#include "table/TStringGrid.h"
#include "table/TGridListener.h"

#include <gtest/gtest.h>

#include <ostream>

#include <random>
#include <string>

namespace {

// The grid as the window sets it up: five columns, one fixed header row.
TStringGrid FilmGrid(int rows) {
    TStringGrid grid;
    // A new grid has one fixed column, so it has to be taken away here.
    grid.SetFixedCols(0);
    grid.SetRowCount(rows);
    return grid;
}

// The state before, the count to set, and the state wanted after. In the first case below, 5 rows
// with row 3 current are cut to 3, which leaves rows 0 to 2, so the current row becomes 2.
struct TRowCountCase {
    const char* name;
    int rows, fixedRows, current; // before
    int set;
    int wantRows, wantFixedRows, wantCurrent;
};

void PrintTo(const TRowCountCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

class RowCountRules : public testing::TestWithParam<TRowCountCase> {};

TEST_P(RowCountRules, ClampsFixedRowsAndCurrentRow) {
    const auto& c = GetParam();
    TStringGrid grid = FilmGrid(c.rows);
    // Must come before the current row is set, since a changed number of fixed rows moves the
    // current row to the first one that is not fixed. With 3 fixed rows and current row 4, the
    // other order would end on row 3.
    grid.SetFixedRows(c.fixedRows);
    grid.SetCurrentRow(c.current);

    grid.SetRowCount(c.set);

    EXPECT_EQ(grid.RowCount(), c.wantRows);
    EXPECT_EQ(grid.FixedRows(), c.wantFixedRows);
    EXPECT_EQ(grid.CurrentRow(), c.wantCurrent);
}

// At least one row remains, and the fixed rows stay below the row count. Setting 0 or -7 thus
// gives one row, no fixed rows and current row 0; cutting 5 rows with 3 fixed to 2 leaves one
// fixed row and makes row 1 current.
INSTANTIATE_TEST_SUITE_P(
    Grid, RowCountRules,
    testing::Values(TRowCountCase{"CurrentAtNewCountMovesToLastRow", 5, 1, 3, 3, 3, 1, 2},
                    TRowCountCase{"CurrentBelowNewCountStays", 5, 1, 2, 3, 3, 1, 2},
                    TRowCountCase{"RaisingKeepsCurrent", 4, 1, 3, 10, 10, 1, 3},
                    TRowCountCase{"ZeroBecomesOne", 5, 1, 2, 0, 1, 0, 0},
                    TRowCountCase{"NegativeBecomesOne", 5, 1, 2, -7, 1, 0, 0},
                    TRowCountCase{"FixedRowsShrinkBelowNewCount", 5, 3, 4, 2, 2, 1, 1},
                    TRowCountCase{"SameValueChangesNothing", 4, 1, 3, 4, 4, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Grid, ColCountFollowsTheSameRulesForColumns) {
    TStringGrid grid; // one fixed column by default
    // The single column left cannot be fixed, as the fixed count has to be below the column count,
    // so the default fixed column goes.
    grid.SetColCount(1);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.CurrentCol(), 0);
    grid.SetColCount(-3);
    EXPECT_EQ(grid.ColCount(), 1);
}

TEST(Grid, NewGridHasTheDefaults) {
    TStringGrid grid;
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.CurrentRow(), 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(grid.ColWidth(i), 64);
        EXPECT_EQ(grid.RowHeight(i), 24);
    }
    // Compares the whole set, so an extra option fails the test just as a missing one does.
    const TGridOptions expected{TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine,
                                TGridOption::goVertLine, TGridOption::goHorzLine,
                                TGridOption::goRangeSelect};
    EXPECT_EQ(grid.Options(), expected);
}

TEST(Grid, CellsOutliveTheRowCount) {
    TStringGrid grid = FilmGrid(4);
    grid.SetCell(0, 2, u"два");
    grid.SetCell(4, 3, u"три");
    // Hides rows 2 and 3 without clearing them. The next write goes to row 4, beyond the count,
    // and is kept as well.
    grid.SetRowCount(2);
    grid.SetCell(0, 4, u"written while hidden");
    EXPECT_EQ(grid.Cell(0, 4), u"written while hidden");

    grid.SetRowCount(5);
    EXPECT_EQ(grid.Cell(0, 2), u"два");
    EXPECT_EQ(grid.Cell(4, 3), u"три");
    EXPECT_EQ(grid.Cell(0, 4), u"written while hidden");
}

// Reading has no upper limit in either direction: neither column 400 of a five-column grid nor row
// 1,000,000 throws. Negative indexes do, as the next test shows.
TEST(Grid, UnwrittenCellsReadEmptyEvenFarBeyondTheCounts) {
    TStringGrid grid = FilmGrid(2);
    grid.SetCell(1, 1, u"x");
    EXPECT_EQ(grid.Cell(1, 0), u"");
    EXPECT_EQ(grid.Cell(1, 1'000'000), u"");
    EXPECT_EQ(grid.Cell(400, 7), u"");
}

TEST(Grid, NegativeCellIndexFails) {
    TStringGrid grid;
    EXPECT_THROW(grid.SetCell(-1, 0, u"x"), EInvalidGridOperation);
    EXPECT_THROW(grid.SetCell(0, -1, u"x"), EInvalidGridOperation);
    EXPECT_THROW((void)grid.Cell(0, -1), EInvalidGridOperation);
}

struct TFixedRowsCase {
    const char* name;
    int value;
    const char* failure; // nullptr when the value is taken
};

void PrintTo(const TFixedRowsCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

class FixedRowsRules : public testing::TestWithParam<TFixedRowsCase> {};

// The current row starts at 3, away from the default 1, so that a reset can be told from no
// change.
TEST_P(FixedRowsRules, RejectsOutOfRangeValuesWithTheirTexts) {
    const auto& c = GetParam();
    TStringGrid grid = FilmGrid(4);
    grid.SetCurrentRow(3);
    if (c.failure) {
        // Written out instead of using EXPECT_THROW because the message is compared too.
        try {
            grid.SetFixedRows(c.value);
            FAIL() << "no failure";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_STREQ(e.what(), c.failure);
        }
        // A rejected value must leave both the fixed rows and the current row as they were.
        EXPECT_EQ(grid.FixedRows(), 1);
        EXPECT_EQ(grid.CurrentRow(), 3);
    } else {
        grid.SetFixedRows(c.value);
        EXPECT_EQ(grid.FixedRows(), c.value);
        // Setting 1 again is no change and keeps row 3 current. A new value makes the first row
        // after the fixed ones current: 2 gives row 2, and 0 gives row 0.
        EXPECT_EQ(grid.CurrentRow(), c.value == 1 ? 3 : c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grid, FixedRowsRules,
    testing::Values(
        TFixedRowsCase{"Negative", -1, "Grid index out of range"},
        TFixedRowsCase{"EqualToRowCount", 4, "Fixed row count must be less than row count"},
        TFixedRowsCase{"AboveRowCount", 9, "Fixed row count must be less than row count"},
        TFixedRowsCase{"ChangeResetsCurrentToFirstNonFixed", 2, nullptr},
        TFixedRowsCase{"ZeroMakesRowZeroCurrent", 0, nullptr},
        TFixedRowsCase{"SameValueKeepsCurrent", 1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// With three rows and one fixed, rows 1 and 2 can be current; row 0 is fixed and row 3 is past the
// end.
TEST(Grid, CurrentRowMustBeAShownNonFixedRow) {
    TStringGrid grid = FilmGrid(3);
    EXPECT_THROW(grid.SetCurrentRow(0), EInvalidGridOperation);
    EXPECT_THROW(grid.SetCurrentRow(3), EInvalidGridOperation);
    grid.SetCurrentRow(2);
    EXPECT_EQ(grid.CurrentRow(), 2);
}

TEST(Grid, CopyingRowsUpCopiesOnlyShownColumns) {
    TStringGrid grid = FilmGrid(3);
    // Writes a to f into six columns although five are shown; the f in column 5 must stay behind
    // when row 2 is copied up.
    for (int col = 0; col < 6; ++col)
        grid.SetCell(col, 2, std::u16string(1, static_cast<char16_t>(u'a' + col)));
    grid.CopyRowsUp(1, 2);
    EXPECT_EQ(grid.Row(1), (std::vector<std::u16string>{u"a", u"b", u"c", u"d", u"e"}));
    EXPECT_EQ(grid.Cell(5, 1), u"");
}

TEST(Grid, RowReadsTheShownColumns) {
    TStringGrid grid = FilmGrid(2);
    grid.SetCell(3, 1, u"1999");
    grid.SetColCount(4);
    EXPECT_EQ(grid.Row(1), (std::vector<std::u16string>{u"", u"", u"", u"1999"}));
}

// Copying a row the plain way: every shown column's text of the source row
// written into the target row.
void CopyRow(TStringGrid& grid, int target, int source) {
    // The text goes into a string of its own before the write, so changing the column cannot
    // disturb the text being copied.
    for (int col = 0; col < grid.ColCount(); ++col)
        grid.SetCell(col, target, std::u16string(grid.Cell(col, source)));
}

// CopyRowsUp is the one-pass form of a loop of row copies; both must leave
// the same cells everywhere, the last row's kept texts included.
TEST(Grid, CopyRowsUpEqualsCopyingRowByRow) {
    // The fixed seed gives the same grids in each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int rows = 2 + static_cast<int>(random() % 9);
        TStringGrid slow = FilmGrid(rows);
        TStringGrid fast = FilmGrid(rows);
        for (int col = 0; col < 6; ++col) {
            // Up to rows + 2 rows are written, so some texts lie below the shown rows. The sixth
            // column is hidden as well, and neither may be touched by the copy.
            const int written = static_cast<int>(random() % (rows + 3));
            for (int row = 0; row < written; ++row) {
                // Leaves about a quarter of the cells unwritten, so that empty cells get copied
                // over full ones too.
                if (random() % 4 == 0)
                    continue;
                std::u16string text(1 + random() % 12, static_cast<char16_t>(u'А' + random() % 32));
                slow.SetCell(col, row, text);
                fast.SetCell(col, row, text);
            }
        }
        // This can equal last, as it must with two rows. The loop then copies nothing, and
        // CopyRowsUp has to change nothing either.
        const int first = 1 + static_cast<int>(random() % (rows - 1));
        const int last = rows - 1;
        // Goes from the top down, so each row is read before the next step writes over it.
        for (int i = first; i < last; ++i)
            CopyRow(slow, i, i + 1);
        fast.CopyRowsUp(first, last);
        // Looks one column and at least two rows past anything written, to catch texts that landed
        // outside the copied range.
        for (int col = 0; col < 7; ++col)
            for (int row = 0; row < rows + 4; ++row)
                ASSERT_EQ(slow.Cell(col, row), fast.Cell(col, row))
                    << "round " << round << " cell " << col << "," << row;
    }
}

TEST(Grid, ColumnWidthOutsideTheColumnsFails) {
    TStringGrid grid;
    grid.SetColWidth(4, 150);
    EXPECT_EQ(grid.ColWidth(4), 150);
    try {
        grid.SetColWidth(5, 10);
        FAIL() << "no failure";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_STREQ(e.what(), "Grid index out of range");
    }
    EXPECT_THROW(grid.SetColWidth(-1, 10), EInvalidGridOperation);
}

// Unlike cell texts, sizes do not survive a lower count: row 4 was 30 high, is cut off at 3 rows,
// and comes back at 24.
TEST(Grid, NewColumnsAndRowsTakeDefaultSizes) {
    TStringGrid grid;
    grid.SetRowHeight(4, 30);
    grid.SetColWidth(4, 99);
    grid.SetRowCount(3);
    grid.SetColCount(3);
    grid.SetRowCount(6);
    grid.SetColCount(6);
    EXPECT_EQ(grid.RowHeight(4), 24);
    EXPECT_EQ(grid.RowHeight(5), 24);
    EXPECT_EQ(grid.ColWidth(4), 64);
    // Six rows have indexes 0 to 5, so 6 is the first one out of range.
    EXPECT_THROW(grid.SetRowHeight(6, 10), EInvalidGridOperation);
}

TEST(Grid, AddingRowSelectKeepsTheOtherOptions) {
    TStringGrid grid;
    grid.SetOptions(grid.Options().With(TGridOption::goRowSelect));
    EXPECT_TRUE(grid.Options().Contains(TGridOption::goRowSelect));
    EXPECT_TRUE(grid.Options().Contains(TGridOption::goRangeSelect));
    EXPECT_TRUE(grid.Options().Contains(TGridOption::goVertLine));
    EXPECT_FALSE(grid.Options().Contains(TGridOption::goEditing));
}

// Counts the calls by kind and ignores their arguments.
struct TCountingListener : TGridListener {
    int cells = 0, counts = 0, current = 0, sizes = 0, options = 0;
    void CellsChanged(int, int, int, int) override { ++cells; }
    void CountsChanged() override { ++counts; }
    void CurrentChanged() override { ++current; }
    void SizesChanged() override { ++sizes; }
    void OptionsChanged() override { ++options; }
};

TEST(Grid, TellsItsListenerOnlyOfRealChanges) {
    TStringGrid grid = FilmGrid(4);
    grid.SetCurrentRow(3);
    TCountingListener heard;
    // Attached after the set-up, so the changes made there are not counted.
    grid.SetListener(&heard);

    grid.SetRowCount(4);
    grid.SetFixedRows(1);
    grid.SetCurrentRow(3);
    EXPECT_EQ(heard.counts + heard.current, 0);

    grid.SetRowCount(3); // current row 3 is cut off
    EXPECT_EQ(heard.counts, 1);
    EXPECT_EQ(heard.current, 1);

    grid.CopyRowsUp(1, 2);
    // One call covers the whole copy, though it spans five columns, and it comes even though the
    // cells copied here are all empty.
    EXPECT_EQ(heard.cells, 1);
}

} // namespace
