/*
 * Keeps the film table's state and tells one listener of its changes. Texts live in one
 * TCellColumn per column, made when first needed; counts, fixed rows and columns, the current
 * cell, widths and heights are plain fields here. A changing call checks its arguments, updates
 * the fields or columns, and notifies last, so a listener that reads back sees the finished state.
 * Cells may lie outside the shown counts, and changing a count touches no text.
 */
#include "table/TStringGrid.h"

#include "table/TGridListener.h"

#include <algorithm>
#include <limits>

namespace {

const char* const kIndexOutOfRange = "Grid index out of range";

// Only negative indices are refused: a cell past the counts is a valid place in the store, merely
// not shown.
void CheckCellIndex(int col, int row) {
    if (col < 0 || row < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
}

} // namespace

// The widths are sized from colCount_, which has its value by then because it is declared before
// colWidths_.
TStringGrid::TStringGrid() : colWidths_(static_cast<std::size_t>(colCount_), DefaultColWidth) {}

std::u16string TStringGrid::Cell(int col, int row) const {
    CheckCellIndex(col, row);
    const auto c = static_cast<std::size_t>(col);
    if (c >= columns_.size())
        return {};
    return columns_[c].Get(static_cast<std::size_t>(row));
}

void TStringGrid::SetCell(int col, int row, std::u16string_view text) {
    CheckCellIndex(col, row);
    const auto c = static_cast<std::size_t>(col);
    if (c >= columns_.size()) {
        // A column not yet made already reads as empty, so nothing is stored and the listener
        // hears nothing.
        if (text.empty())
            return;
        columns_.resize(c + 1);
    }
    columns_[c].Set(static_cast<std::size_t>(row), text);
    NotifyCells(col, row, col, row);
}

std::vector<std::u16string> TStringGrid::Row(int row) const {
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<std::size_t>(colCount_));
    for (int col = 0; col < colCount_; ++col)
        texts.emplace_back(Cell(col, row));
    return texts;
}

void TStringGrid::CopyRowsUp(int first, int last) {
    CheckCellIndex(0, first);
    if (last <= first)
        return;
    // Columns past ColCount are not copied: each column moves its own rows.
    const auto columns = std::min(static_cast<std::size_t>(colCount_), columns_.size());
    // Columns never made are empty in every row and need no move. With first 2 and last 4, row 2
    // takes row 3's texts, row 3 takes row 4's, and row 4 keeps its own.
    for (std::size_t col = 0; col < columns; ++col)
        columns_[col].MoveRowsUp(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    NotifyCells(0, first, colCount_ - 1, last);
}

void TStringGrid::LoadRows(int firstRow, std::shared_ptr<const TLoadedRecords> records,
                           std::size_t first, std::size_t count) {
    CheckCellIndex(0, firstRow);
    if (count == 0)
        return;
    // Keeps firstRow + count within int for the notification below; from row 1, at most 2147483646
    // records fit.
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max() - firstRow))
        throw EInvalidGridOperation(kIndexOutOfRange);
    const int columns = records->Columns();
    if (columns_.size() < static_cast<std::size_t>(columns))
        columns_.resize(static_cast<std::size_t>(columns));
    // The columns share one set of records. Columns past the records' own keep their texts, and
    // RowCount stays as it was.
    for (int col = 0; col < columns; ++col)
        columns_[static_cast<std::size_t>(col)].Load(static_cast<std::size_t>(firstRow), count,
                                                     records, first, col);
    NotifyCells(0, firstRow, columns - 1, firstRow + static_cast<int>(count) - 1);
}

void TStringGrid::SetRowCount(int value) {
    ChangeSize(colCount_, value);
}

void TStringGrid::SetColCount(int value) {
    ChangeSize(value, rowCount_);
}

void TStringGrid::ChangeSize(int cols, int rows) {
    // A count below 1 becomes 1 instead of failing.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    if (cols == colCount_ && rows == rowCount_)
        return;
    // At least one row stays unfixed. Going from 5 rows to 1 turns one fixed row into none, and
    // raising the count again does not bring it back.
    fixedRows_ = std::min(fixedRows_, rows - 1);
    fixedCols_ = std::min(fixedCols_, cols - 1);
    colWidths_.resize(static_cast<std::size_t>(cols), DefaultColWidth);
    if (rowHeights_.size() > static_cast<std::size_t>(rows))
        rowHeights_.resize(static_cast<std::size_t>(rows)); // hidden rows come back at the default
    colCount_ = cols;
    rowCount_ = rows;
    // Worked out before the clamping below, after which it could never be true. Current row 4 in a
    // table cut to 3 rows becomes row 2.
    const bool currentMoves = row_ >= rows || col_ >= cols;
    row_ = std::min(row_, rows - 1);
    col_ = std::min(col_, cols - 1);
    NotifyCounts();
    if (currentMoves)
        NotifyCurrent();
}

void TStringGrid::SetFixedRows(int value) {
    if (value == fixedRows_)
        return;
    if (value < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= rowCount_)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    fixedRows_ = value;
    // The current cell returns to the first unfixed one, which exists because the fixed count is
    // below the row count.
    row_ = fixedRows_;
    col_ = fixedCols_;
    NotifyCounts();
    NotifyCurrent();
}

void TStringGrid::SetFixedCols(int value) {
    if (value == fixedCols_)
        return;
    if (value < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= colCount_)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = value;
    row_ = fixedRows_;
    col_ = fixedCols_;
    NotifyCounts();
    NotifyCurrent();
}

void TStringGrid::SetCurrentRow(int row) {
    if (row < fixedRows_ || row >= rowCount_)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (row == row_)
        return;
    row_ = row;
    NotifyCurrent();
}

int TStringGrid::ColWidth(int col) const {
    if (col < 0 || col >= colCount_)
        return DefaultColWidth;
    return colWidths_[static_cast<std::size_t>(col)];
}

void TStringGrid::SetColWidth(int col, int pixels) {
    if (col < 0 || col >= colCount_)
        throw EInvalidGridOperation(kIndexOutOfRange);
    colWidths_[static_cast<std::size_t>(col)] = pixels;
    NotifySizes();
}

int TStringGrid::RowHeight(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rowHeights_.size())
        return DefaultRowHeight;
    return rowHeights_[static_cast<std::size_t>(row)];
}

void TStringGrid::SetRowHeight(int row, int pixels) {
    if (row < 0 || row >= rowCount_)
        throw EInvalidGridOperation(kIndexOutOfRange);
    // Rows skipped on the way get the default: with 2 heights held, setting row 9 makes 10
    // entries.
    if (static_cast<std::size_t>(row) >= rowHeights_.size())
        rowHeights_.resize(static_cast<std::size_t>(row) + 1, DefaultRowHeight);
    rowHeights_[static_cast<std::size_t>(row)] = pixels;
    NotifySizes();
}

void TStringGrid::SetOptions(TGridOptions options) {
    if (options == options_)
        return;
    options_ = options;
    if (listener_)
        listener_->OptionsChanged();
}

// The listener is borrowed, so it must be replaced or cleared through SetListener before it is
// destroyed.
void TStringGrid::NotifyCells(int firstCol, int firstRow, int lastCol, int lastRow) {
    if (listener_)
        listener_->CellsChanged(firstCol, firstRow, lastCol, lastRow);
}

void TStringGrid::NotifyCounts() {
    if (listener_)
        listener_->CountsChanged();
}

void TStringGrid::NotifyCurrent() {
    if (listener_)
        listener_->CurrentChanged();
}

void TStringGrid::NotifySizes() {
    if (listener_)
        listener_->SizesChanged();
}
