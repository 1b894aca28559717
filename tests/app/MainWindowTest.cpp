/*
 * Checks a newly built TForm1 against fixed expectations: its controls with their places, texts
 * and fonts, the order Tab follows, what a screen reader is told, the table's starting state and
 * how closing ends the program. Each test builds its own form, so no window state passes from one
 * to the next. RunUntilClosed is the exception to plain inspection: it runs a real event loop and,
 * for that time, changes the application-wide setting for quitting with the last window, which it
 * must put back.
 */
#include "app/Unit1.h"
#include "tests/app/ModalBox.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TControlCase {
    const char* name;
    const char* kind;
    QRect geometry;
    // An empty string is not the same as nullptr: it demands that the control shows no text, while
    // nullptr skips the comparison.
    const char* text; // nullptr where the control has none
};

void PrintTo(const TControlCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

const TControlCase kControls[] = {
    {"Label1", "QLabel", {40, 198, 129, 19}, "Название фильма"},
    {"Label2", "QLabel", {40, 241, 40, 19}, "Жанр"},
    {"Label3", "QLabel", {40, 281, 52, 19}, "Страна"},
    {"Label4", "QLabel", {40, 323, 90, 19}, "Год выпуска"},
    {"Label5", "QLabel", {40, 363, 151, 19}, "Продолжительность"},
    {"Button1", "QPushButton", {117, 456, 95, 25}, "Записать в файл"},
    {"Button2", "QPushButton", {237, 456, 113, 25}, "Вывести в таблицу"},
    {"Button3", "QPushButton", {376, 456, 97, 25}, "Удалить запись"},
    {"StringGrid1", "TStringGridView", {8, 24, 713, 145}, nullptr},
    {"Button4", "QPushButton", {8, 456, 84, 25}, "Создать файл"},
    {"Edit2", "QLineEdit", {197, 243, 121, 21}, ""},
    {"Edit3", "QLineEdit", {197, 283, 121, 21}, ""},
    {"Edit4", "QLineEdit", {197, 325, 121, 21}, ""},
    {"Edit5", "QLineEdit", {197, 365, 121, 21}, ""},
    {"ComboBox1", "QComboBox", {197, 200, 201, 21}, ""},
    {"Button6", "QPushButton", {504, 496, 169, 25}, "Закрыть"},
    {"Edit6", "QLineEdit", {117, 418, 121, 21}, "Введи имя файла"},
    {"Button7", "QPushButton", {8, 416, 89, 25}, "Открыть файл"},
    {"Button8", "QPushButton", {264, 496, 155, 25}, "Удалить файл"},
};

// Tries the kinds of control in turn. Any other widget gives a null string, which compares equal
// to an empty one, so a new kind in kControls needs a branch here before its text is really
// checked.
QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    return {};
}

class Control : public testing::TestWithParam<TControlCase> {};

TEST_P(Control, HasItsNameKindPlaceTextAndFont) {
    const TControlCase& c = GetParam();
    TForm1 form;
    // The lookup goes by object name, so a control must carry the name given in the table or it
    // counts as missing.
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), &form);
    // className names the object's own class: a subclass declared with Q_OBJECT does not pass for
    // the kind it derives from.
    EXPECT_STREQ(widget->metaObject()->className(), c.kind);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A label may grow to fit its text, but never into its field.
        EXPECT_EQ(label->pos(), c.geometry.topLeft());
        EXPECT_EQ(label->height(), c.geometry.height());
        EXPECT_GE(label->width(), c.geometry.width());
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        // right() is x + width - 1. Label5, at x 40 and 151 wide, ends at 190, and its field
        // starts at 197; it could grow to 157 wide, ending at 196, and still pass.
        EXPECT_LT(label->geometry().right(), label->buddy()->x());
    } else {
        EXPECT_EQ(widget->geometry(), c.geometry);
    }
    if (c.text) {
        EXPECT_EQ(TextOf(widget), QString::fromUtf8(c.text));
    }
    // The font asked for is the one drawn with, not a fallback.
    EXPECT_EQ(widget->font().family(), "Tahoma");
    EXPECT_EQ(QFontInfo(widget->font()).family(), "Tahoma");
    // Labels have their own 12-point font; the rest take the window's 8 points.
    EXPECT_EQ(widget->font().pixelSize(), qobject_cast<QLabel*>(widget) ? 16 : 11);
}

INSTANTIATE_TEST_SUITE_P(Window, Control, testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindow, HoldsExactlyItsNineteenControlsAsMembers) {
    TForm1 form;
    // children() lists direct children, so widgets nested inside a control, such as the parts of a
    // combo box, are not counted.
    int direct = 0;
    for (QObject* child : form.children())
        direct += child->isWidgetType() ? 1 : 0;
    EXPECT_EQ(direct, 19);
    const QList<QWidget*> members = {form.Label1,      form.Label2,  form.Label3,    form.Label4,
                                     form.Label5,      form.Button1, form.Button2,   form.Button3,
                                     form.StringGrid1, form.Button4, form.Edit2,     form.Edit3,
                                     form.Edit4,       form.Edit5,   form.ComboBox1, form.Button6,
                                     form.Edit6,       form.Button7, form.Button8};
    // With the count above, this proves that the members and the form's direct child widgets are
    // the same set, provided that no two members point to one control.
    for (QWidget* member : members)
        EXPECT_EQ(member->parentWidget(), &form) << member->objectName().toStdString();
}

TEST(MainWindow, HasItsCaptionClientSizeAndFont) {
    TForm1 form;
    EXPECT_EQ(form.windowTitle(), "Видеотека");
    EXPECT_EQ(form.size(), QSize(729, 544));
    EXPECT_EQ(form.font().family(), "Tahoma");
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(MainWindow, TabVisitsTheControlsInTheirOrder) {
    TForm1 form;
    const QList<QWidget*> expected = {form.Button1, form.Button2,   form.Button3, form.StringGrid1,
                                      form.Button4, form.Edit2,     form.Edit3,   form.Edit4,
                                      form.Edit5,   form.ComboBox1, form.Button6, form.Edit6,
                                      form.Button7, form.Button8};
    QList<QWidget*> visited;
    QWidget* widget = form.Button1;
    // The focus chain is a ring, so the walk starts at Button1 and stops on coming back to it. One
    // round gives 14 entries; the limit of 20 ends a walk that keeps meeting listed controls
    // without returning to Button1.
    do {
        // The chain also holds widgets that Tab does not stop at, such as the labels, so what is
        // not expected is passed over.
        if (expected.contains(widget))
            visited << widget;
        widget = widget->nextInFocusChain();
    } while (widget != form.Button1 && visited.size() < 20);
    EXPECT_EQ(visited, expected);
    for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.Label4, form.Label5})
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
}

TEST(MainWindow, TabLeavesTheTable) {
    TForm1 form;
    form.show();
    // Without an active window setFocus would not take effect and hasFocus would stay false.
    QApplication::setActiveWindow(&form);
    form.StringGrid1->setFocus();
    ASSERT_TRUE(form.StringGrid1->hasFocus());
    // A Qt table can use Tab to step between its cells; here the key has to move on to Button4,
    // the next control in the Tab order.
    QTest::keyClick(form.StringGrid1, Qt::Key_Tab);
    EXPECT_TRUE(form.Button4->hasFocus());
}

TEST(MainWindow, LabelsNameTheirFieldsForScreenReaders) {
    TForm1 form;
    const QList<QPair<QLabel*, QWidget*>> pairs = {{form.Label1, form.ComboBox1},
                                                   {form.Label2, form.Edit2},
                                                   {form.Label3, form.Edit3},
                                                   {form.Label4, form.Edit4},
                                                   {form.Label5, form.Edit5}};
    for (const auto& [label, field] : pairs) {
        EXPECT_EQ(label->buddy(), field);
        // Qt names a field after the label whose buddy it is when the field has no accessible name
        // of its own, so the buddy links are what this reads.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), label->text());
    }
    EXPECT_FALSE(form.StringGrid1->accessibleName().isEmpty());
    // The file name's field has no label of its own, so it carries a name.
    EXPECT_EQ(form.Edit6->accessibleName(), "Имя файла");
}

TEST(MainWindow, PickListOnlyPicksItsFourTitles) {
    TForm1 form;
    EXPECT_FALSE(form.ComboBox1->isEditable());
    const QStringList items = {"Время ведьм", "Любовь-Морьковь 3", "Амэрикен бой",
                               "Греческая смаковница"};
    // The count is asserted first so that the loop compares the whole list and an extra title
    // cannot go unnoticed.
    ASSERT_EQ(form.ComboBox1->count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(form.ComboBox1->itemText(i), items[i]);
}

TEST(MainWindow, StartsWithHeaderOneEmptyRowAndNoTitleChosen) {
    TForm1 form;
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form.ComboBox1->currentText(), "");
    const TStringGrid& grid = form.Grid();
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    // The grid counts its header as row 0, so the first row that can be current is 1.
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_TRUE(grid.Options().Contains(TGridOption::goRowSelect));
    EXPECT_FALSE(grid.Options().Contains(TGridOption::goEditing));

    const QStringList header = {"Название фильма", "Жанр", "Страна", "Год выпуска",
                                "Продолжительность(мин.)"};
    const int widths[] = {120, 80, 80, 100, 150};
    QAbstractItemModel* model = form.StringGrid1->model();
    // The model leaves the header row out: two grid rows make one model row, and the header's
    // texts come from headerData.
    ASSERT_EQ(model->rowCount(), 1);
    ASSERT_EQ(model->columnCount(), 5);
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(model->headerData(col, Qt::Horizontal).toString(), header[col]);
        // A width is held by the grid and applied by the view, so both are compared.
        EXPECT_EQ(grid.ColWidth(col), widths[col]);
        EXPECT_EQ(form.StringGrid1->columnWidth(col), widths[col]);
        EXPECT_EQ(model->index(0, col).data().toString(), "");
    }
    EXPECT_EQ(form.StringGrid1->horizontalHeader()->height(), 24);
    EXPECT_EQ(form.StringGrid1->rowHeight(0), 24);
    const QModelIndexList selected = form.StringGrid1->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // Model row 0 is grid row 1, the current row checked above.
    EXPECT_EQ(selected[0].row(), 0);
}

TEST(MainWindow, CellsCannotBeTypedInto) {
    TForm1 form;
    form.show();
    const QModelIndex cell = form.StringGrid1->model()->index(0, 1);
    EXPECT_FALSE(form.StringGrid1->model()->flags(cell) & Qt::ItemIsEditable);
    form.StringGrid1->setFocus();
    // A letter and F2 are two of the keys that can open an editor in a Qt item view.
    QTest::keyClick(form.StringGrid1, Qt::Key_A);
    QTest::keyClick(form.StringGrid1, Qt::Key_F2);
    EXPECT_TRUE(form.StringGrid1->findChildren<QLineEdit*>().isEmpty()); // no cell editor opened
    // Cell takes the column first, then the grid row, so this is the model's index(0, 1) from
    // above.
    EXPECT_EQ(form.Grid().Cell(1, 1), u"");
}

// Runs the event loop as the program does, until closing the window ends it.
int RunUntilClosed(TForm1& form, const std::function<void()>& close) {
    form.show();
    // The setting is off while the other tests run; with it off, closing the window would leave
    // exec() running until the guard fires.
    QApplication::setQuitOnLastWindowClosed(true);
    bool asked = false;
    // A timer of zero fires once exec() is running. Closing the window before that would ask a
    // loop to quit that has not started.
    QTimer::singleShot(0, &form, [&] {
        close();
        // This is read as soon as close() returns, so it catches a modal box that was opened
        // without waiting for its answer. A box that does wait holds close() back until the guard
        // ends the loops.
        asked = QApplication::activeModalWidget() != nullptr;
    });
    // Should closing fail to end the loop, this ends it and the test fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    // The guard is local and stops when the function returns, so it cannot fire in a later test.
    guard.start(5000);
    // Quitting with the last window gives 0 and the guard gives 99, so the callers can tell the
    // two apart by the result.
    const int result = QApplication::exec();
    // Put back before the checks, so that later tests can close their windows without a quit.
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(form.isVisible());
    return result;
}

TEST(MainWindow, CloseButtonEndsTheProgramWithoutAsking) {
    TForm1 form;
    EXPECT_EQ(RunUntilClosed(form, [&] { form.Button6->click(); }), 0);
}

TEST(MainWindow, CloseBoxEndsTheProgramWithoutAsking) {
    TForm1 form;
    EXPECT_EQ(RunUntilClosed(form, [&] { form.close(); }), 0);
}

} // namespace
