#pragma once

#include <QStringList>
#include <QTableView>

// The film table's control as the window description makes it, without the
// film table behind it: a plain table view that takes the description's
// grid settings and keeps none of them. The start-up benchmark's window is
// built from the program's own description with this in the grid's place.
#define VIDEOTEKA_STAND_IN_GRID_VIEW

class TStringGridView : public QTableView {
public:
    using QTableView::QTableView;

    void setFixedCols(int) {}
    void setColWidths(const QStringList&) {}
    void setRowHeights(const QStringList&) {}
};
