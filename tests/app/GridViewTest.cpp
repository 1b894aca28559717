/*
 * Checks that the string grid, its Qt model and the table view stay in step in both directions.
 * Changes to the grid are made inside RunCommand and read back through the model or the selection,
 * while clicks and keys start in the view and must reach the grid's current row. The grid counts
 * its header as row 0, so grid row 3 is model row 2. SetCell takes the column first, whereas Shown
 * and ClickCell take the model row first.
 */
#include "app/TStringGridModel.h"
#include "app/Unit1.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class GridView : public testing::Test {
protected:
    GridView()
        : tester(form.StringGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Fatal) {
        form.show();
    }

    TStringGrid& grid() { return form.Grid(); }
    QAbstractItemModel* Model() { return form.StringGrid1->model(); }
    QString Shown(int modelRow, int col) { return Model()->index(modelRow, col).data().toString(); }
    // selectedRows() lists a row only if all its columns are selected, so a partly selected row
    // would be missing here.
    QList<int> SelectedRows() {
        QList<int> rows;
        for (const QModelIndex& index : form.StringGrid1->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }
    void ClickCell(int modelRow, int col) {
        // visualRect() answers in viewport coordinates, so the click has to go to the viewport and
        // not to the table widget.
        const QRect cell = form.StringGrid1->visualRect(Model()->index(modelRow, col));
        QTest::mouseClick(form.StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Must stay above tester, which is built from this form's model.
    TForm1 form;
    // Watches the model's signals throughout each test; in Fatal mode a broken model rule ends the
    // whole run instead of failing one check.
    QAbstractItemModelTester tester;
};

TEST_F(GridView, HiddenRowsReappearWithTheirTexts) {
    form.RunCommand([&] {
        // Row 4 is still beyond the row count here; the text must be kept and show up once the
        // count reaches 5.
        grid().SetCell(0, 4, u"Время ведьм");
        grid().SetRowCount(4);
        grid().SetCell(1, 3, u"драма");
    });
    // Four grid rows less the header make three model rows.
    EXPECT_EQ(Model()->rowCount(), 3);
    EXPECT_EQ(Shown(2, 1), "драма");

    form.RunCommand([&] { grid().SetRowCount(2); });
    EXPECT_EQ(Model()->rowCount(), 1);

    form.RunCommand([&] { grid().SetRowCount(5); });
    EXPECT_EQ(Model()->rowCount(), 4);
    // Grid row 3 was cut off by the count of 2 and comes back with its text.
    EXPECT_EQ(Shown(2, 1), "драма");
    EXPECT_EQ(Shown(3, 0), "Время ведьм");
}

TEST_F(GridView, HeaderShowsRowZeroAndFollowsItsChanges) {
    form.RunCommand([&] { grid().SetCell(1, 0, u"жанр"); });
    EXPECT_EQ(Model()->headerData(1, Qt::Horizontal).toString(), "жанр");
    EXPECT_TRUE(form.StringGrid1->horizontalHeader()->isVisible());
    EXPECT_FALSE(form.StringGrid1->verticalHeader()->isVisible());
}

TEST_F(GridView, AClickSelectsTheWholeRowAndMakesItCurrent) {
    form.RunCommand([&] { grid().SetRowCount(4); });
    ClickCell(2, 3);
    EXPECT_EQ(grid().CurrentRow(), 3);
    EXPECT_EQ(SelectedRows(), QList<int>{2});
    EXPECT_EQ(form.StringGrid1->selectionModel()->selectedIndexes().size(), 5);

    ClickCell(0, 0);
    EXPECT_EQ(grid().CurrentRow(), 1);
    EXPECT_EQ(SelectedRows(), QList<int>{0});
}

TEST_F(GridView, ClickingTheHeaderSelectsNothing) {
    form.RunCommand([&] { grid().SetRowCount(4); });
    // Gives the header click an existing selection that it could wrongly change.
    ClickCell(1, 0);
    QHeaderView* header = form.StringGrid1->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(2) + 5, 5));
    EXPECT_EQ(grid().CurrentRow(), 2);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
}

// The columns keep the widths the table gives them: dragging the line
// between two headings moves nothing.
TEST_F(GridView, ColumnsCannotBeResizedByDraggingTheirHeadings) {
    QHeaderView* header = form.StringGrid1->horizontalHeader();
    const int width = header->sectionSize(0);
    // The last pixel of column 0, next to the line between the headings, where a resizing drag
    // would begin.
    const QPoint from(header->sectionPosition(1) - 1, header->height() / 2);
    const QPoint to = from + QPoint(40, 0);
    QWidget* target = header->viewport();
    // Events are built by hand so that each move can say whether the left button is held, which is
    // what makes it a drag.
    const auto send = [target](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseMove, from, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(20, 0), Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // Checked in the view and in the grid, since either could change without the other.
    EXPECT_EQ(header->sectionSize(0), width);
    EXPECT_EQ(grid().ColWidth(0), width);
}

TEST_F(GridView, ARowSelectedWithoutTheMouseBecomesCurrent) {
    // As a screen reader selects: the selection changes, the current cell not.
    form.RunCommand([&] { grid().SetRowCount(4); });
    form.StringGrid1->selectionModel()->select(
        Model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(grid().CurrentRow(), 3);
    EXPECT_EQ(SelectedRows(), QList<int>{2});
    EXPECT_EQ(form.StringGrid1->currentIndex().row(), 2);
}

TEST_F(GridView, TheCurrentRowCannotBeDeselected) {
    form.RunCommand([&] { grid().SetRowCount(4); });
    ClickCell(1, 2);
    const QRect cell = form.StringGrid1->visualRect(Model()->index(1, 2));
    // Ctrl+click, and Ctrl+Space below, are the usual Qt ways to toggle a selected row off.
    QTest::mouseClick(form.StringGrid1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      cell.center());
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    form.StringGrid1->setFocus();
    QTest::keyClick(form.StringGrid1, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_EQ(grid().CurrentRow(), 2);
}

TEST_F(GridView, ArrowKeysMoveTheCurrentRow) {
    form.RunCommand([&] { grid().SetRowCount(4); });
    form.StringGrid1->setFocus();
    QTest::keyClick(form.StringGrid1, Qt::Key_Down);
    QTest::keyClick(form.StringGrid1, Qt::Key_Down);
    // Two steps down from the first film row: 1, 2, 3.
    EXPECT_EQ(grid().CurrentRow(), 3);
    EXPECT_EQ(SelectedRows(), QList<int>{2});
}

TEST_F(GridView, SelectionFollowsTheGridsCurrentRow) {
    form.RunCommand([&] { grid().SetRowCount(5); });
    ClickCell(3, 1);
    ASSERT_EQ(grid().CurrentRow(), 4);
    form.RunCommand([&] { grid().SetRowCount(3); });
    // With three rows left, 0 to 2, the current row 4 falls back to the last one, which is model
    // row 1.
    EXPECT_EQ(grid().CurrentRow(), 2);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
}

TEST_F(GridView, ACommandReachesTheViewAsOneChange) {
    QSignalSpy inserted(Model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(Model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(Model(), &QAbstractItemModel::dataChanged);
    // A thousand row count changes and five thousand cell changes must reach the view as one
    // insertion and one data change.
    form.RunCommand([&] {
        for (int i = 1; i <= 1000; ++i) {
            grid().SetRowCount(i + 1);
            for (int col = 0; col < 5; ++col)
                grid().SetCell(col, i, u"фильм");
        }
    });
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Model()->rowCount(), 1000);
    EXPECT_EQ(Shown(999, 4), "фильм");

    form.RunCommand([&] {
        grid().CopyRowsUp(1, 1000);
        grid().SetRowCount(1000);
    });
    // The grid goes from 1001 rows to 1000, so the model loses one row in a single removal.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(Model()->rowCount(), 999);
}

TEST_F(GridView, ChangesMadeOutsideACommandStillReachTheView) {
    grid().SetRowCount(3);
    grid().SetCell(2, 2, u"Россия");
    // Without RunCommand the view may catch up only from the event loop, so the count is polled
    // for up to two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(Model()->rowCount(), 2, 2000);
    EXPECT_EQ(Shown(1, 2), "Россия");
}

} // namespace
