#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "table/TCellColumn.h"
#include "table/TLoadedRecords.h"

class TGridListener;

enum class TGridOption : std::uint32_t {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goRowSelect = 1u << 5,
    goEditing = 1u << 6,
};

class TGridOptions {
public:
    constexpr TGridOptions() = default;
    constexpr TGridOptions(std::initializer_list<TGridOption> options) {
        for (auto o : options)
            bits_ |= static_cast<std::uint32_t>(o);
    }
    constexpr bool Contains(TGridOption o) const {
        return (bits_ & static_cast<std::uint32_t>(o)) != 0;
    }
    constexpr TGridOptions With(TGridOption o) const {
        TGridOptions r = *this;
        r.bits_ |= static_cast<std::uint32_t>(o);
        return r;
    }
    constexpr bool operator==(const TGridOptions&) const = default;

private:
    std::uint32_t bits_ = 0;
};

// A failing grid call; its text is what the user is shown.
class EInvalidGridOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The film table without any toolkit. The cell store does not depend on the
// counts: lowering RowCount only hides rows, and raising it shows them again
// with whatever their cells still hold. The film commands rely on that.
class TStringGrid {
public:
    static constexpr int DefaultColWidth = 64;
    static constexpr int DefaultRowHeight = 24;

    TStringGrid();

    // One listener at most; the view that draws the grid.
    void SetListener(TGridListener* listener) { listener_ = listener; }

    std::u16string Cell(int col, int row) const;
    void SetCell(int col, int row, std::u16string_view text);
    std::vector<std::u16string> Row(int row) const;
    // Each row from first to last - 1 takes the texts of the row below it in
    // the shown columns, one row after the other, so row `last` keeps its
    // cells; without copying any text, however many rows that is.
    void CopyRowsUp(int first, int last);

    // Rows firstRow to firstRow + count - 1 show records first on of
    // `records`, columns 0 to records->Columns() - 1, as if each text had
    // been written into its cell; nothing is decoded until a cell is read.
    void LoadRows(int firstRow, std::shared_ptr<const TLoadedRecords> records, std::size_t first,
                  std::size_t count);

    int RowCount() const { return rowCount_; }
    void SetRowCount(int value);
    int ColCount() const { return colCount_; }
    void SetColCount(int value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);

    int CurrentRow() const { return row_; }
    // The user's choice of row; it must be a shown, non-fixed row.
    void SetCurrentRow(int row);
    int CurrentCol() const { return col_; }

    int ColWidth(int col) const;
    void SetColWidth(int col, int pixels);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int pixels);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);

private:
    friend class TStoreProbe; // tests weigh what the store wrote against what it holds

    void ChangeSize(int cols, int rows);
    void NotifyCells(int firstCol, int firstRow, int lastCol, int lastRow);
    void NotifyCounts();
    void NotifyCurrent();
    void NotifySizes();

    int rowCount_ = 5;
    int colCount_ = 5;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 1;
    int col_ = 1;
    // Column-major: appending rows, the way loading and adding films grow
    // the table, then touches only the columns' ends.
    std::vector<TCellColumn> columns_;
    std::vector<int> colWidths_;
    // The heights of the first rows, up to the last one ever given a height
    // of its own; the rows below have the default. A loaded row then costs
    // no height, and rows that come into being still take the default.
    std::vector<int> rowHeights_;
    TGridOptions options_{TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine,
                          TGridOption::goVertLine, TGridOption::goHorzLine,
                          TGridOption::goRangeSelect};
    TGridListener* listener_ = nullptr;
};
