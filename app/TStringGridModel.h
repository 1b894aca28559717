#pragma once

#include "table/TGridListener.h"

#include <QAbstractTableModel>

#include <optional>

class TStringGrid;

// Shows a TStringGrid to a QTableView. Fixed row 0 becomes the horizontal
// header; film rows are the model's rows. The grid's changes are gathered and
// published together by Publish(), so that a command touching a million rows
// gives the view one insert or remove, not one per row or per cell.
class TStringGridModel : public QAbstractTableModel, private TGridListener {
    Q_OBJECT

public:
    explicit TStringGridModel(TStringGrid& grid, QObject* parent = nullptr);
    ~TStringGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The grid row that a model row shows, and back.
    int GridRow(int modelRow) const { return modelRow + shownFixedRows_; }
    int ModelRow(int gridRow) const { return gridRow - shownFixedRows_; }

    // Tells the view everything that changed since the last call. Runs after
    // every command; a change made elsewhere is published from the event loop.
    void Publish();

signals:
    void CurrentRowPublished();
    void SizesPublished();
    void OptionsPublished();

private:
    void CellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) override;
    void CountsChanged() override;
    void CurrentChanged() override;
    void SizesChanged() override;
    void OptionsChanged() override;
    void SchedulePublish();

    TStringGrid& grid_;
    int shownRows_ = 0;
    int shownCols_ = 0;
    int shownFixedRows_ = 0;

    // The cells written since the last Publish, as one rectangle of grid
    // columns and rows that holds them all.
    struct TCellArea {
        int firstCol, firstRow, lastCol, lastRow;
    };

    bool publishScheduled_ = false;
    bool countsDirty_ = false;
    bool currentDirty_ = false;
    bool sizesDirty_ = false;
    bool optionsDirty_ = false;
    std::optional<TCellArea> dirtyCells_;
};
