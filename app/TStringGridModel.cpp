/*
 * Feeds a grid's contents to Qt views while holding back news of its changes. The listener
 * callbacks only set dirty flags or widen one dirty rectangle, and queue a single Publish. Publish
 * compares the grid's counts with the shown ones, which are what the views have been told, and
 * emits the model signals in a fixed order: counts, cells, sizes, options, current row. Cell text
 * is not cached but read from the grid on request.
 */
#include "app/TStringGridModel.h"

#include "table/TStringGrid.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace {

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

} // namespace

TStringGridModel::TStringGridModel(TStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {
    shownFixedRows_ = grid_.FixedRows();
    shownRows_ = grid_.RowCount() - shownFixedRows_;
    shownCols_ = grid_.ColCount();
    grid_.SetListener(this);
}

TStringGridModel::~TStringGridModel() {
    // The grid keeps a pointer to this listener, so it must still exist here.
    grid_.SetListener(nullptr);
}

int TStringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int TStringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownCols_;
}

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return ToQString(grid_.Cell(index.column(), GridRow(index.row())));
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0)
        return {};
    if (shownFixedRows_ == 0)
        return QString();
    return ToQString(grid_.Cell(section, 0));
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
    // Never editable: the films are changed only through the commands.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TStringGridModel::Publish() {
    publishScheduled_ = false;
    const int fixedRows = grid_.FixedRows();
    const int rows = grid_.RowCount() - fixedRows;
    const int cols = grid_.ColCount();

    // Kept because the flag is cleared below, yet the current row must still be published at the
    // end.
    const bool countsChanged = countsDirty_;
    if (countsDirty_) {
        countsDirty_ = false;
        if (fixedRows != shownFixedRows_ || cols != shownCols_) {
            // The header or the columns themselves changed: rare enough to redraw all.
            beginResetModel();
            shownFixedRows_ = fixedRows;
            shownRows_ = rows;
            shownCols_ = cols;
            endResetModel();
            // After a reset the views read every cell again, so the gathered area is no longer
            // needed.
            dirtyCells_.reset();
            emit headerDataChanged(Qt::Horizontal, 0, std::max(cols - 1, 0));
        } else if (rows > shownRows_) {
            // The difference is reported at the end: going from 3 rows to 5 inserts rows 3 and 4.
            // Altered text in earlier rows reaches the view only through dirtyCells_.
            beginInsertRows({}, shownRows_, rows - 1);
            shownRows_ = rows;
            endInsertRows();
        } else if (rows < shownRows_) {
            beginRemoveRows({}, rows, shownRows_ - 1);
            shownRows_ = rows;
            endRemoveRows();
        }
    }

    // Emptied before anything is emitted, so a change made by a receiver starts a new area.
    if (const std::optional<TCellArea> cells = std::exchange(dirtyCells_, std::nullopt)) {
        const int lastCol = std::min(cells->lastCol, shownCols_ - 1);
        if (cells->firstRow < shownFixedRows_ && cells->firstCol <= lastCol)
            emit headerDataChanged(Qt::Horizontal, cells->firstCol, lastCol);
        // The area is in grid rows and may include the header or rows since removed. With one
        // fixed row and 3 shown rows, grid rows 0 to 5 become model rows 0 to 2.
        const int firstRow = std::max(ModelRow(cells->firstRow), 0);
        const int lastRow = std::min(ModelRow(cells->lastRow), shownRows_ - 1);
        if (firstRow <= lastRow && cells->firstCol <= lastCol)
            emit dataChanged(index(firstRow, cells->firstCol), index(lastRow, lastCol),
                             {Qt::DisplayRole});
    }

    if (sizesDirty_) {
        sizesDirty_ = false;
        emit SizesPublished();
    }
    if (optionsDirty_) {
        optionsDirty_ = false;
        emit OptionsPublished();
    }
    // Rows coming and going move the view's own selection, so the grid's
    // current row is published last of all.
    if (currentDirty_ || countsChanged) {
        currentDirty_ = false;
        emit CurrentRowPublished();
    }
}

void TStringGridModel::CellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) {
    const TCellArea area = dirtyCells_.value_or(TCellArea{firstCol, firstRow, lastCol, lastRow});
    // Cells (1, 2) and (3, 5) give columns 1 to 3 and rows 2 to 5.
    dirtyCells_ = TCellArea{std::min(area.firstCol, firstCol), std::min(area.firstRow, firstRow),
                            std::max(area.lastCol, lastCol), std::max(area.lastRow, lastRow)};
    SchedulePublish();
}

void TStringGridModel::CountsChanged() {
    countsDirty_ = true;
    SchedulePublish();
}

void TStringGridModel::CurrentChanged() {
    currentDirty_ = true;
    SchedulePublish();
}

void TStringGridModel::SizesChanged() {
    sizesDirty_ = true;
    SchedulePublish();
}

void TStringGridModel::OptionsChanged() {
    optionsDirty_ = true;
    SchedulePublish();
}

void TStringGridModel::SchedulePublish() {
    // One queued call serves all changes until Publish runs; a direct Publish leaves that call
    // queued, and it then finds nothing dirty.
    if (publishScheduled_)
        return;
    publishScheduled_ = true;
    QMetaObject::invokeMethod(this, &TStringGridModel::Publish, Qt::QueuedConnection);
}
