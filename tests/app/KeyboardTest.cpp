/*
 * Sends key events to the main window's buttons, fields and table, and checks what they press,
 * where the current cell goes and how focus is drawn. FocusedWindow supplies an active form and
 * collects failure messages instead of showing them. EnterOnAButton runs every key case against
 * every button, and TableKeys adds a filled, focused table. The view's row numbers are one less
 * than the grid's, which count the header.
 */
#include "app/FailureDisplay.h"
#include "app/Unit1.h"

#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TKeyCase {
    // Also becomes the end of the test's name, so GoogleTest allows only letters, digits and
    // underscores in it.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // True for the repeated events that a held key produces.
    bool autoRepeat;
    bool presses;
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as TKeyCase.
void PrintTo(const TKeyCase& c, std::ostream* out) {
    *out << c.name;
}

// The keypad flag alone does not count as a modifier, but Ctrl, Shift or auto-repeat stops the
// press. Other tests use entries 0 and 1 directly as Return and keypad Enter, so those two must
// stay first.
const TKeyCase kKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier, false, true},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, false, true},
    {"Space", Qt::Key_Space, Qt::NoModifier, false, true},
    {"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, false, false},
    {"ShiftEnter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, false, false},
    {"HeldReturn", Qt::Key_Return, Qt::NoModifier, true, false},
    {"Letter", Qt::Key_A, Qt::NoModifier, false, false},
};

// Sends a key press and its release the way the keyboard delivers them.
void PressKey(QWidget* widget, const TKeyCase& c) {
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
    QApplication::sendEvent(widget, &press);
    // A Qt button clicks on Space when the key is released, so the press alone would not be
    // enough.
    QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString(), c.autoRepeat);
    QApplication::sendEvent(widget, &release);
}

class FocusedWindow : public testing::Test {
protected:
    FocusedWindow() : previous_(SetFailureDisplay([this](const QString& t) { failures << t; })) {
        form.show();
        // A widget gets the keyboard focus only in the active window, and the tests depend on
        // hasFocus().
        QApplication::setActiveWindow(&form);
    }
    // Runs before the members are destroyed, so the display never refers to a list that is gone.
    ~FocusedWindow() override { SetFailureDisplay(previous_); }

    TForm1 form;
    QStringList failures;

private:
    // Declared after failures, because its initializer installs a display that writes into that
    // list.
    TFailureDisplay previous_;
};

class EnterOnAButton : public FocusedWindow, public testing::WithParamInterface<TKeyCase> {};

TEST_P(EnterOnAButton, PressesItLikeSpace) {
    const TKeyCase& c = GetParam();
    // Each of the window's buttons, with its command taken away: some of them
    // would touch files or close the window.
    const QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 7);
    for (QPushButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        // Cuts only the connections to the form, so the spy still receives the signal.
        QObject::disconnect(button, &QAbstractButton::clicked, &form, nullptr);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        PressKey(button, c);
        // Exactly one click: a button reacting to both the press and the release would give two.
        EXPECT_EQ(clicked.size(), c.presses ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterOnAButton, testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusedWindow, EnterOnAButtonRunsItsCommand) {
    form.Button2->setFocus();
    // The command is still connected here, so each of the two keys adds a row to the two present
    // at the start.
    PressKey(form.Button2, kKeys[0]);
    PressKey(form.Button2, kKeys[1]);
    EXPECT_EQ(form.Grid().RowCount(), 4); // header, two added films, the empty row
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(FocusedWindow, EnterInAFieldOrTheTablePressesNothing) {
    // Watches all the buttons, since a key sent to a field could be passed on to a default button.
    QList<QSignalSpy*> spies;
    for (QPushButton* button : form.findChildren<QPushButton*>())
        spies << new QSignalSpy(button, &QAbstractButton::clicked);
    for (QWidget* control : {static_cast<QWidget*>(form.Edit2), static_cast<QWidget*>(form.Edit6),
                             static_cast<QWidget*>(form.StringGrid1)}) {
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        PressKey(control, kKeys[0]);
        PressKey(control, kKeys[1]);
    }
    for (QSignalSpy* spy : spies) {
        EXPECT_TRUE(spy->isEmpty());
        delete spy;
    }
    EXPECT_EQ(form.Grid().RowCount(), 2);
    EXPECT_TRUE(failures.isEmpty());
}

class TableKeys : public FocusedWindow {
protected:
    TableKeys() {
        // Each cell holds its own column and grid row, so a wrong cell shows in its text: column 2
        // of grid row 3 reads "2:3".
        form.RunCommand([this] {
            form.Grid().SetRowCount(5);
            for (int row = 1; row < 5; ++row)
                for (int col = 0; col < 5; ++col)
                    form.Grid().SetCell(col, row,
                                        QString("%1:%2").arg(col).arg(row).toStdU16String());
        });
        form.StringGrid1->setFocus();
    }
    QModelIndex Current() { return form.StringGrid1->currentIndex(); }
};

TEST_F(TableKeys, UpAndDownKeepTheColumnBeingRead) {
    ASSERT_EQ(Current().row(), 0);
    QTest::keyClick(form.StringGrid1, Qt::Key_Right);
    QTest::keyClick(form.StringGrid1, Qt::Key_Right);
    ASSERT_EQ(Current().column(), 2);
    QTest::keyClick(form.StringGrid1, Qt::Key_Down);
    QTest::keyClick(form.StringGrid1, Qt::Key_Down);
    EXPECT_EQ(Current().row(), 2);
    EXPECT_EQ(Current().column(), 2);
    EXPECT_EQ(form.Grid().CurrentRow(), 3);
    QTest::keyClick(form.StringGrid1, Qt::Key_Up);
    EXPECT_EQ(Current().row(), 1);
    EXPECT_EQ(Current().column(), 2);
    // View row 1 is grid row 2, hence "2:2".
    EXPECT_EQ(Current().data().toString(), "2:2");
    // A row chosen by a command still starts at the first column it had.
    form.RunCommand([this] { form.Grid().SetCurrentRow(4); });
    EXPECT_EQ(Current().row(), 3);
    EXPECT_EQ(Current().column(), 2);
}

// Pixels of two pictures of the same size that differ in some channel by
// more than a quarter of its range.
int ClearlyDifferentPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // A channel going from 100 to 164 does not count, but one going to 165 does.
            if (std::abs(p.red() - q.red()) > 64 || std::abs(p.green() - q.green()) > 64 ||
                std::abs(p.blue() - q.blue()) > 64)
                ++count;
        }
    return count;
}

TEST_F(TableKeys, KeyboardFocusIsPlainlyVisible) {
    ASSERT_TRUE(form.StringGrid1->hasFocus());
    const QImage focused = form.StringGrid1->grab().toImage();
    form.Edit2->setFocus();
    // If focus had not moved, both pictures would show the frame and the comparison would mean
    // nothing.
    ASSERT_FALSE(form.StringGrid1->hasFocus());
    const QImage unfocused = form.StringGrid1->grab().toImage();
    // The pixel count walks both pictures by the first one's size.
    ASSERT_EQ(focused.size(), unfocused.size());
    // A frame around the current cell: at least its four sides.
    const QRect cell = form.StringGrid1->visualRect(Current());
    // A cell of 150 by 20 pixels, for example, needs at least 340 changed pixels.
    EXPECT_GE(ClearlyDifferentPixels(focused, unfocused), 2 * (cell.width() + cell.height()));
}

// The frame is a dark line on the cell's edge and a light one just inside
// it, on each of the four sides, so that it shows on any background.
TEST_F(TableKeys, TheFocusFrameIsADarkLineAndALightOneOnEverySide) {
    ASSERT_TRUE(form.StringGrid1->hasFocus());
    // The viewport alone is drawn, so that the cell's rectangle fits the picture without an offset
    // for the header.
    const QImage shown = form.StringGrid1->viewport()->grab().toImage();
    const QRect cell = form.StringGrid1->visualRect(Current());
    const QPoint centre = cell.center();
    // QRect's bottom() and right() are the last pixels inside the cell, so the inner line lies one
    // pixel less there and one more at the top and left.
    const struct {
        const char* side;
        QPoint edge;
        QPoint inside;
    } sides[] = {
        {"top", {centre.x(), cell.top()}, {centre.x(), cell.top() + 1}},
        {"bottom", {centre.x(), cell.bottom()}, {centre.x(), cell.bottom() - 1}},
        {"left", {cell.left(), centre.y()}, {cell.left() + 1, centre.y()}},
        {"right", {cell.right(), centre.y()}, {cell.right() - 1, centre.y()}},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.side);
        // Lightness runs from 0 to 255, so the lines must lie in roughly the darkest and the
        // lightest quarter.
        EXPECT_LT(shown.pixelColor(side.edge).lightness(), 64);
        EXPECT_GT(shown.pixelColor(side.inside).lightness(), 192);
    }
}

} // namespace
