#include "app/TStringGridView.h"

#include "app/TCurrentItemFocus.h"
#include "app/TStringGridModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>

#include <algorithm>

TStringGridView::TStringGridView(QWidget* parent)
    : QTableView(parent), model_(new TStringGridModel(grid_, this)) {
    setModel(model_);
    setEditTriggers(NoEditTriggers);
    // Tab leaves the table for the next control instead of walking its cells.
    setTabKeyNavigation(false);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(0);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    connect(model_, &TStringGridModel::CurrentRowPublished, this, &TStringGridView::ShowCurrentRow);
    connect(model_, &TStringGridModel::SizesPublished, this, &TStringGridView::ApplySizes);
    connect(model_, &TStringGridModel::OptionsPublished, this, &TStringGridView::ApplyOptions);
    ApplySizes();
    ApplyOptions();
    ShowCurrentRow();
    TCurrentItemFocus::Watch(this);
}

TStringGridView::~TStringGridView() {
    // The model listens to the grid, which dies after it as a member; part
    // them first.
    setModel(nullptr);
    delete model_;
}

void TStringGridView::Publish() {
    model_->Publish();
}

QStringList TStringGridView::ColWidths() const {
    QStringList widths;
    for (int col = 0; col < grid_.ColCount(); ++col)
        widths << QString::number(grid_.ColWidth(col));
    return widths;
}

void TStringGridView::setColWidths(const QStringList& widths) {
    for (int col = 0; col < widths.size(); ++col)
        grid_.SetColWidth(col, widths[col].toInt());
}

QStringList TStringGridView::RowHeights() const {
    QStringList heights;
    for (int row = 0; row < grid_.RowCount(); ++row)
        heights << QString::number(grid_.RowHeight(row));
    return heights;
}

void TStringGridView::setRowHeights(const QStringList& heights) {
    for (int row = 0; row < heights.size(); ++row)
        grid_.SetRowHeight(row, heights[row].toInt());
}

QItemSelectionModel::SelectionFlags TStringGridView::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
    // The current row is always the selected one: Ctrl+click or Ctrl+Space
    // must not leave a current row that nothing shows.
    const auto flags = QTableView::selectionCommand(index, event);
    if (flags.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
}

void TStringGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The table view tells a screen reader that its new current cell has the
    // focus, also when the table has not: a command run from a button that
    // moves the current row would take the reader from the button to a cell
    // the keyboard never reached. Without the focus, the item view beneath
    // does all the rest without saying so; the current cell is said when the
    // table gets the focus (TCurrentItemFocus).
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
    if (showingCurrent_ || !current.isValid())
        return;
    const int row = model_->GridRow(current.row());
    if (row >= grid_.FixedRows() && row < grid_.RowCount())
        grid_.SetCurrentRow(row);
}

void TStringGridView::selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // A screen reader selects a row without moving the view's current cell;
    // the row it selected is still the one the commands must act on.
    if (showingCurrent_ || selected.isEmpty())
        return;
    const int row = model_->GridRow(selected.indexes().first().row());
    if (row == grid_.CurrentRow() || row < grid_.FixedRows() || row >= grid_.RowCount())
        return;
    grid_.SetCurrentRow(row);
    ShowCurrentRow();
}

void TStringGridView::ShowCurrentRow() {
    QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    // Moving to another row keeps the column the user was reading.
    const int row = model_->ModelRow(grid_.CurrentRow());
    QModelIndex index = model_->index(row, std::max(currentIndex().column(), 0));
    if (!index.isValid())
        index = model_->index(row, 0);
    if (!index.isValid())
        return;
    showingCurrent_ = true;
    const auto command = grid_.Options().Contains(TGridOption::goRowSelect)
                             ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                             : QItemSelectionModel::ClearAndSelect;
    selection->setCurrentIndex(index, command);
    showingCurrent_ = false;
}

void TStringGridView::ApplySizes() {
    QHeaderView* header = horizontalHeader();
    for (int col = 0; col < grid_.ColCount(); ++col)
        header->resizeSection(col, grid_.ColWidth(col));
    // Film rows keep the default height: setting it row by row would cost a
    // pass over a million rows, and no command gives a row another height.
    // Qt passes over every row even to set the height they have, 10 ms at
    // ten million rows, and every load changes the widths: so only once.
    if (verticalHeader()->defaultSectionSize() != TStringGrid::DefaultRowHeight)
        verticalHeader()->setDefaultSectionSize(TStringGrid::DefaultRowHeight);
    header->setFixedHeight(grid_.RowHeight(0));
}

void TStringGridView::ApplyOptions() {
    const TGridOptions options = grid_.Options();
    setSelectionBehavior(options.Contains(TGridOption::goRowSelect) ? SelectRows : SelectItems);
    setShowGrid(options.Contains(TGridOption::goVertLine) ||
                options.Contains(TGridOption::goHorzLine));
    ShowCurrentRow();
}

void TStringGridView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!hasFocus())
        return;
    const QRect cell = visualRect(currentIndex());
    if (!cell.isValid())
        return;
    // The style's own focus frame is a shade of the selection's blue and
    // cannot be seen on it. A dark line with a light one inside shows on any
    // background.
    QPainter painter(viewport());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
}
