#pragma once

// Told by TStringGrid what changed, so that a view can redraw only that.
// Rows and columns are grid indices; rectangles are inclusive.
class TGridListener {
public:
    virtual ~TGridListener() = default;

    virtual void CellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) = 0;
    virtual void CountsChanged() = 0; // RowCount, ColCount, FixedRows or FixedCols
    virtual void CurrentChanged() = 0;
    virtual void SizesChanged() = 0; // ColWidths or RowHeights
    virtual void OptionsChanged() = 0;
};
