#pragma once

#include "table/TStringGrid.h"

#include <QStringList>
#include <QTableView>

class TStringGridModel;

// The film table on screen. It draws fixed row 0 as its header, lets the
// user pick whole rows and never lets cells be typed into. It owns the grid
// because the grid is the control: the window's description makes one, sets
// its columns and rows, and the commands reach the cells through it
// (StringGrid1->Grid()), so neither can outlive the other.
class TStringGridView : public QTableView {
    Q_OBJECT
    // The grid's settings as the window description gives them.
    Q_PROPERTY(int fixedCols READ FixedCols WRITE setFixedCols)
    Q_PROPERTY(QStringList colWidths READ ColWidths WRITE setColWidths)
    Q_PROPERTY(QStringList rowHeights READ RowHeights WRITE setRowHeights)

public:
    explicit TStringGridView(QWidget* parent = nullptr);
    ~TStringGridView() override;

    TStringGrid& Grid() { return grid_; }
    const TStringGrid& Grid() const { return grid_; }

    // Brings the view up to date with the grid at once.
    void Publish();

    int FixedCols() const { return grid_.FixedCols(); }
    void setFixedCols(int value) { grid_.SetFixedCols(value); }
    QStringList ColWidths() const;
    void setColWidths(const QStringList& widths);
    QStringList RowHeights() const;
    void setRowHeights(const QStringList& heights);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowCurrentRow();
    void ApplySizes();
    void ApplyOptions();

    TStringGrid grid_;
    TStringGridModel* model_;
    bool showingCurrent_ = false;
};
