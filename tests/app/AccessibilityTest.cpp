#include "app/Unit1.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

// What a screen reader reads from the window. The events that tell it of a
// change reach it only through a real accessibility bus; the end-to-end
// suite checks those.

namespace {

class ScreenReader : public testing::Test {
protected:
    ScreenReader() {
        form.show();
        QApplication::setActiveWindow(&form);
    }

    TForm1 form;
};

TEST_F(ScreenReader, MainWindowIsAFrameNamedByItsCaption) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Видеотека");
    // Counts the window's direct accessible children, so a widget added straight to the form
    // changes this number.
    EXPECT_EQ(window->childCount(), 19);
}

TEST_F(ScreenReader, PickListReadsItsChosenTitleAsText) {
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(form.ComboBox1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->role(), QAccessible::ComboBox);
    QAccessibleTextInterface* text = combo->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 0);                         // nothing chosen at start-up
    EXPECT_EQ(combo->text(QAccessible::Name), "Название фильма"); // from its label

    form.ComboBox1->setFocus();
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    EXPECT_EQ(text->characterCount(), 17);
    EXPECT_EQ(text->text(0, 17), "Любовь-Морьковь 3");
    EXPECT_EQ(text->text(0, -1), "Любовь-Морьковь 3");
    EXPECT_EQ(text->text(7, 15), "Морьковь");
    EXPECT_EQ(combo->text(QAccessible::Name), "Любовь-Морьковь 3");
    EXPECT_EQ(combo->text(QAccessible::Value), "Любовь-Морьковь 3");
    // While focused the whole title is selected, so that a reader speaks a
    // new one as it arrives.
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 17);
    const QRect first = text->characterRect(0);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_TRUE(combo->rect().contains(first));
    EXPECT_EQ(text->offsetAtPoint(first.center()), 0);
    // Where the text is drawn: from the left of the box's text area, one
    // character after another, as high as a line and halfway down it.
    QStyleOptionComboBox option;
    option.initFrom(form.ComboBox1);
    const QRect area =
        form.ComboBox1->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                             form.ComboBox1)
            .translated(form.ComboBox1->mapToGlobal(QPoint(0, 0)));
    const QFontMetrics metrics = form.ComboBox1->fontMetrics();
    EXPECT_EQ(first.left(), area.left());
    EXPECT_EQ(first.top(), area.top() + (area.height() - metrics.height()) / 2);
    QRect previous = first;
    for (int offset = 1; offset < 17; ++offset) {
        SCOPED_TRACE(offset);
        const QRect rect = text->characterRect(offset);
        // Each advance is rounded to a pixel; the text before it is not.
        EXPECT_NEAR(rect.left(), previous.left() + previous.width(), 1);
        EXPECT_EQ(rect.top(), first.top());
        EXPECT_EQ(rect.height(), metrics.height());
        EXPECT_EQ(text->offsetAtPoint(rect.center()), offset);
        previous = rect;
    }
    EXPECT_NEAR(previous.left() + previous.width() - first.left(),
                metrics.horizontalAdvance(QString("Любовь-Морьковь 3")), 1);

    form.Edit2->setFocus();
    EXPECT_EQ(text->selectionCount(), 0);
}

TEST_F(ScreenReader, PickListOpensItsListByAction) {
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(form.ComboBox1);
    ASSERT_EQ(combo->childCount(), 1);
    QAccessibleInterface* list = combo->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->object(), form.ComboBox1->view());
    EXPECT_EQ(combo->indexOfChild(list), 0);
    QAccessibleActionInterface* actions = combo->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(form.ComboBox1->view()->isVisible());
    // The same action closes a list that is already open.
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(form.ComboBox1->view()->isVisible());
}

} // namespace
