/*
 * Works the window's table commands through clicks, keys and field texts, then compares the cells
 * with what was entered. The fixture shows and activates the form; tests read the result either
 * through the view's model with Shown or straight from the grid. The two count differently: the
 * model leaves out the header, so its row 0 is grid row 1.
 */
#include "app/Unit1.h"
#include "tests/app/TypeText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TableCommandsWindow : public testing::Test {
protected:
    TableCommandsWindow() {
        form.show();
        QApplication::setActiveWindow(&form);
    }

    // Takes the row before the column, the reverse of the grid's Cell(col, row).
    QString Shown(int modelRow, int col) {
        return form.StringGrid1->model()->index(modelRow, col).data().toString();
    }

    // Picks an item from the open list with the mouse, as a user does.
    void PickFromList(int item) {
        form.ComboBox1->showPopup();
        QAbstractItemView* list = form.ComboBox1->view();
        const QRect rect = list->visualRect(list->model()->index(item, 0));
        // visualRect is in the viewport's coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        // Waiting for the list to close lets a second pick open it afresh.
        QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), 2000);
    }

    TForm1 form;
};

TEST_F(TableCommandsWindow, ACyrillicFilmTypedInAppearsInTheTable) {
    form.ComboBox1->setFocus();
    QTest::keyClick(form.ComboBox1, Qt::Key_Down); // the first title
    TypeText(form.Edit2, "мистика");
    TypeText(form.Edit3, "СССР");
    TypeText(form.Edit4, "1990");
    TypeText(form.Edit5, "93");
    QTest::mouseClick(form.Button2, Qt::LeftButton);

    ASSERT_EQ(form.StringGrid1->model()->rowCount(), 2);
    EXPECT_EQ(Shown(0, 0), "Время ведьм");
    EXPECT_EQ(Shown(0, 1), "мистика");
    EXPECT_EQ(Shown(0, 2), "СССР");
    EXPECT_EQ(Shown(0, 3), "1990");
    EXPECT_EQ(Shown(0, 4), "93");
    EXPECT_EQ(Shown(1, 1), "");
    // The fields keep what was typed.
    EXPECT_EQ(form.Edit2->text(), "мистика");
}

TEST_F(TableCommandsWindow, FieldsTakeTextOfAnyLength) {
    // A QLineEdit cuts text at 32767 characters by default, so 40000 shows whether the fields lift
    // that limit.
    const QString longText(40000, QChar(u'ж'));
    for (QLineEdit* field : {form.Edit2, form.Edit3, form.Edit4, form.Edit5})
        field->setText(longText);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(Shown(0, col), longText) << "column " << col;
}

TEST_F(TableCommandsWindow, PickingTheSameTitleAgainWritesItAgain) {
    PickFromList(1);
    EXPECT_EQ(form.Grid().Cell(0, 2), u"Любовь-Морковь3");
    // Changing the cell in between tells a second write apart from the first one's leftover.
    form.Grid().SetCell(0, 2, u"changed");
    PickFromList(1);
    EXPECT_EQ(form.Grid().Cell(0, 2), u"Любовь-Морковь3");
}

TEST_F(TableCommandsWindow, SettingTheChoiceFromTheProgramWritesNothing) {
    // setCurrentIndex changes the choice without the activated signal that a user's pick sends.
    form.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(form.Grid().Cell(0, 1), u"");
}

TEST_F(TableCommandsWindow, RemovingAMiddleRowMovesTheSelectionAndRows) {
    for (const char* genre : {"драма", "комедия", "ужасы"}) {
        form.Edit2->setText(QString::fromUtf8(genre));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    }
    const QRect second = form.StringGrid1->visualRect(form.StringGrid1->model()->index(1, 0));
    QTest::mouseClick(form.StringGrid1->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(form.Grid().CurrentRow(), 2);

    // Grid row 2 holds the second film. Removing it turns four model rows into three, and the
    // third film moves up under the selection.
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), 3);
    EXPECT_EQ(Shown(0, 1), "драма");
    EXPECT_EQ(Shown(1, 1), "ужасы");
    EXPECT_EQ(Shown(2, 1), "");
    // With nothing selected, value(0) is an invalid index whose row is -1, so the check fails
    // without reading past the list.
    EXPECT_EQ(form.StringGrid1->selectionModel()->selectedRows().value(0).row(), 1);
}

} // namespace
