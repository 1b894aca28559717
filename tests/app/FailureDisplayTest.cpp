/*
 * Follows a failure from the exception thrown in a command to the words the user sees. Some tests
 * swap the process-wide display function for one that records texts, and have to put the earlier
 * one back; others let the real box appear. A modal box blocks its caller in an event loop of its
 * own, so whatever inspects and closes it must be set up before the failing call. ShowBox does
 * this for the box alone and returns a snapshot, which the tests on size, placement, wrapping and
 * reading then judge.
 */
#include "app/FailureDisplay.h"
#include "app/TFailureBox.h"
#include "app/Unit1.h"
#include "tests/app/ModalBox.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <ostream>

#include <stdexcept>

namespace {

struct TPeriodCase {
    const char* message;
    const char* shown;
};

void PrintTo(const TPeriodCase& c, std::ostream* out) {
    *out << '"' << c.message << '"';
}

class FailurePeriod : public testing::TestWithParam<TPeriodCase> {};

TEST_P(FailurePeriod, IsAddedOnlyAfterACharacterAboveFullStop) {
    EXPECT_EQ(FailureMessageText(QString::fromUtf8(GetParam().message)),
              QString::fromUtf8(GetParam().shown));
}

// A full stop is added only if the last character's code is above that of '.', 0x2E. Slash is 0x2F
// and gets one; space, '!', ',' and '-' are 0x20, 0x21, 0x2C and 0x2D and do not, nor does '.'
// itself. Cyrillic letters lie far above it. An empty message has no last character and stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, FailurePeriod,
    testing::Values(TPeriodCase{"File not found", "File not found."},
                    TPeriodCase{"I/O error 102", "I/O error 102."},
                    TPeriodCase{"Already ends.", "Already ends."},
                    TPeriodCase{"Exclaims!", "Exclaims!"}, TPeriodCase{"Comma,", "Comma,"},
                    TPeriodCase{"Space ", "Space "}, TPeriodCase{"Dash-", "Dash-"},
                    TPeriodCase{"Slash/", "Slash/."}, TPeriodCase{"Нет файла", "Нет файла."},
                    TPeriodCase{"", ""}));

// Records what the failure display was asked to show, instead of a box.
class TFailureSink {
public:
    // The installed function holds this object's address, so the sink must outlive every command
    // that may fail. The member shown is declared before previous_ and therefore already exists
    // when the function goes in.
    TFailureSink()
        : previous_(SetFailureDisplay([this](const QString& text) { shown.push_back(text); })) {}
    // Runs before the members are destroyed, so the display never refers to a dead list.
    ~TFailureSink() { SetFailureDisplay(previous_); }
    QStringList shown;

private:
    TFailureDisplay previous_;
};

TEST(FailureDisplay, AFailingCommandStopsAndIsShownOnce) {
    TFailureSink sink;
    TForm1 form;
    bool afterFailure = false;
    form.RunCommand([&] {
        form.Grid().SetCell(0, 1, u"done before");
        // Throws, since 99 fixed rows are more than the grid has; RunCommand catches it, so the
        // test itself goes on.
        form.Grid().SetFixedRows(99);
        afterFailure = true;
    });
    EXPECT_FALSE(afterFailure);
    ASSERT_EQ(sink.shown, QStringList{"Fixed row count must be less than row count."});
    // What ran before the failure stays.
    EXPECT_EQ(form.Grid().Cell(0, 1), u"done before");
    // Model row 0 is grid row 1, because the fixed row is shown as the header. The view must get
    // the change even though the command broke off after it.
    EXPECT_EQ(form.StringGrid1->model()->index(0, 0).data().toString(), "done before");

    form.RunCommand([&] { throw std::runtime_error("Second"); });
    EXPECT_EQ(sink.shown, (QStringList{"Fixed row count must be less than row count.", "Second."}));
}

TEST(FailureDisplay, RunningOutOfMemoryIsSaidInWordsNotInTheLibrarysName) {
    TFailureSink sink;
    TForm1 form;
    // The text of bad_alloc's what() is up to the standard library, so it cannot serve as the
    // message.
    form.RunCommand([] { throw std::bad_alloc(); });
    EXPECT_EQ(sink.shown, QStringList{"Out of memory."});
}

TEST(FailureDisplay, RealBoxHasTitleTextErrorIconAndOneOk) {
    // The application name is global to the process and serves as the box's title, so it is put
    // back at the end for the tests that follow.
    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Video");
    TForm1 form;
    form.show();

    TModalBoxSeen seen;
    // Must come before the command, which does not return until its box is closed.
    CloseNextModalBox(seen);
    form.RunCommand([] { throw std::runtime_error("File not found"); });

    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "Video");
    EXPECT_EQ(seen.text, "File not found.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The window is usable again: a second failure shows a second box.
    TModalBoxSeen second;
    CloseNextModalBox(second);
    form.RunCommand([] { throw std::runtime_error("Again"); });
    EXPECT_EQ(second.text, "Again.");
    QCoreApplication::setApplicationName(savedName);
}

TEST(FailureDisplay, CommandRunsUnderTheBusyCursorWhichIsRestoredEvenAfterAFailure) {
    TFailureSink sink;
    TForm1 form;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing command" : "command");
        ASSERT_EQ(QApplication::overrideCursor(), nullptr);
        // Starts as a shape other than the expected one, so a command run without a busy cursor is
        // noticed.
        Qt::CursorShape during = Qt::ArrowCursor;
        bool restoredBeforeTheBox = false;
        // Replaces the sink's function for this round only; it is put back below, before the sink
        // restores the one it found.
        const TFailureDisplay previous = SetFailureDisplay([&](const QString&) {
            restoredBeforeTheBox = QApplication::overrideCursor() == nullptr;
        });
        form.RunCommand([&] {
            if (QApplication::overrideCursor())
                during = QApplication::overrideCursor()->shape();
            if (fails)
                throw std::runtime_error("Slow and failed");
        });
        SetFailureDisplay(previous);
        EXPECT_EQ(during, Qt::WaitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Without a failure the display is not called and the flag stays false; with one it must
        // have seen the cursor already restored. Both cases thus equal fails.
        EXPECT_EQ(restoredBeforeTheBox, fails);
    }
}

// Counts the times a box changes its size while its window is on screen,
// where a window manager sees every change.
class TResizesWhileShown : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // A widget has no window handle until its native window is created, so the sizing done
        // before the box appears is not counted.
        if (event->type() == QEvent::Resize && widget && widget->windowHandle() &&
            widget->windowHandle()->isVisible())
            ++count;
        // False lets the event go on to the box, which still has to handle it.
        return false;
    }
};

// Shows the real box for a failure and reports it as it stood on screen.
struct TBoxSeen {
    bool found = false;
    QSize size;
    QRect frame;
    QRect screen;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // The message as the box was given it; text may hold extra break characters or be shortened.
    QString message;
    QString readName;
    QSize labelSize;
    int labelNeeds = 0; // height the label's text needs at its width
    int resizesWhileShown = 0;
};

// Runs the box to its end and returns what was read while it was up. The timer can fire only once
// exec() runs the event loop, and its handler writes to the local seen, which stays alive because
// exec() returns only after accept(). If found stays false, no other field means anything.
TBoxSeen ShowBox(const QString& title, const QString& message, QWidget* parent = nullptr) {
    TBoxSeen seen;
    // Looked for from the event loop the box runs, until it is up.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [&seen, timer] {
        auto* box = qobject_cast<TFailureBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        // Deleted later, not at once, because this code runs inside the timer's own signal.
        timer->deleteLater();
        seen.found = true;
        seen.size = box->frameGeometry().size();
        seen.frame = box->frameGeometry();
        seen.screen = box->screen()->availableGeometry();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.message = box->Message();
        // Looks up the text label inside QMessageBox by the object name Qt gives it.
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            seen.readName = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            seen.labelSize = label->size();
            seen.labelNeeds = label->heightForWidth(label->width());
        }
        box->accept();
    });
    timer->start();
    TFailureBox box(title, message, parent);
    TResizesWhileShown resizes;
    box.installEventFilter(&resizes);
    box.exec();
    seen.resizesWhileShown = resizes.count;
    return seen;
}

// A name of about n characters, whose start and end tell it apart.
QString LongName(int length) {
    // Whole pieces of nine characters are added until ten are left for the ending, so the result
    // may be slightly longer than asked. For 300, 32 pieces after the 7-character start make 295,
    // and the ending brings it to 305.
    QString name = "начало-";
    for (int i = 0; name.size() < length - 10; ++i)
        name += QStringLiteral("фильм_%1.").arg(i % 100, 2, 10, QChar(u'0'));
    return name + "-конец.dat";
}

TEST(FailureDisplay, BoxIsWideEnoughForAWindowManagerToShowItsCaption) {
    const TBoxSeen seen = ShowBox("videoteka", "I/O error 102.");
    ASSERT_TRUE(seen.found);
    // A caption bar holds the caption in bold, the window's icon and three
    // buttons beside it.
    QFont captionFont = QApplication::font("QMdiSubWindowTitleBar");
    captionFont.setBold(true);
    const int caption = QFontMetrics(captionFont).horizontalAdvance("videoteka");
    // Allows 24 pixels for each of the four items beside the caption, the icon and the buttons.
    EXPECT_GE(seen.size.width(), caption + 4 * 24);
    EXPECT_GT(seen.size.width(), 154);
    EXPECT_EQ(seen.text, "I/O error 102.");
}

TEST(FailureDisplay, BoxWithALongUnbrokenNameStaysOnScreenAndWrapsTheWholeName) {
    QString name;
    for (int i = 0; i < 30; ++i)
        name += QStringLiteral("Фильм_%1.x").arg(i, 2, 10, QChar(u'0')); // 300 characters
    ASSERT_EQ(name.size(), 300);
    const QString message = "Invalid file name - " + name + ".";
    const TBoxSeen seen = ShowBox("videoteka", message);
    ASSERT_TRUE(seen.found);
    // Within the screen with room to spare for a window manager's frame.
    EXPECT_LE(seen.size.width(), seen.screen.width() * 9 / 10);
    EXPECT_LE(seen.size.height(), seen.screen.height() * 9 / 10);
    // Every letter is shown, only broken over lines; a reader reads the text.
    EXPECT_EQ(QString(seen.text).remove(QChar(0x200B)), message);
    EXPECT_EQ(seen.message, message);
    EXPECT_EQ(seen.readName, message);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_GT(seen.labelSize.height(), 3 * QFontMetrics(QApplication::font()).height());
    // The label is at least as high as its wrapped text needs at this width, so no line is
    // clipped.
    EXPECT_LE(seen.labelNeeds, seen.labelSize.height());
}

struct TPlacementCase {
    const char* what;
    QString message;
};

// Prints the short description, as the message itself may run to thousands of characters.
void PrintTo(const TPlacementCase& c, std::ostream* out) {
    *out << c.what;
}

class FailureBoxPlacement : public testing::TestWithParam<TPlacementCase> {};

TEST_P(FailureBoxPlacement, IsCentredOnItsWindowAndNeverChangesSizeOnScreen) {
    TForm1 form;
    form.move(30, 20);
    form.show();
    const TBoxSeen seen = ShowBox("videoteka", GetParam().message, &form);
    ASSERT_TRUE(seen.found);
    // A window manager may put a window whose size changes once it is
    // mapped into the corner of the screen.
    EXPECT_EQ(seen.resizesWhileShown, 0);
    // Computed in floating point because QRect::center() rounds to whole pixels. The tolerance of
    // one pixel covers sizes of different parity, whose centres cannot coincide exactly.
    const QPointF middle = form.frameGeometry().toRectF().center();
    const QPointF boxMiddle = seen.frame.toRectF().center();
    EXPECT_LE(std::abs(boxMiddle.x() - middle.x()), 1.0);
    EXPECT_LE(std::abs(boxMiddle.y() - middle.y()), 1.0);
    EXPECT_TRUE(seen.screen.contains(seen.frame));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FailureBoxPlacement,
    testing::Values(TPlacementCase{"a short message", "I/O error 102."},
                    TPlacementCase{"a long name", "Invalid file name - " + LongName(300) + "."},
                    TPlacementCase{"a name too long for the screen",
                                   "Invalid file name - " + LongName(4096) + "."}));

TEST(FailureDisplay, NameTooLongForTheScreenShowsItsStartAndEndAndIsReadWhole) {
    const QString name = LongName(4096);
    const QString message = "Invalid file name - " + name + ".";
    const TBoxSeen seen = ShowBox("videoteka", message);
    ASSERT_TRUE(seen.found);
    // The whole box, its OK button included, in half of the screen.
    EXPECT_LE(seen.size.height(), seen.screen.height() / 2);
    EXPECT_LE(seen.size.width(), seen.screen.width());
    const QString shown = QString(seen.text).remove(QChar(0x200B));
    // The prefix has 20 characters, "начало-" 7 and two pieces 9 each, 45 in all; the last 12 are
    // a piece's dot, the 10-character ending and the message's full stop.
    EXPECT_EQ(shown.left(45), "Invalid file name - начало-фильм_00.фильм_01.");
    EXPECT_EQ(shown.right(12), ".-конец.dat.");
    EXPECT_EQ(shown.count(QChar(0x2026)), 1); // one ellipsis, between the start and the end
    EXPECT_LT(shown.size(), message.size());
    // What is shown is not cut off.
    EXPECT_LE(seen.labelNeeds, seen.labelSize.height());
    // A reader gets every letter.
    EXPECT_EQ(seen.message, message);
    EXPECT_EQ(seen.readName, message);
    EXPECT_EQ(seen.format, Qt::PlainText);
}

// Qt guesses the format of a message box's text unless told otherwise, and would then render tags;
// plain text keeps them as letters.
TEST(FailureDisplay, NameThatLooksLikeMarkupIsShownAsTyped) {
    const QString message = "Invalid file name - <b>film</b><img src=x>.";
    const TBoxSeen seen = ShowBox("videoteka", message);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, message);
    EXPECT_EQ(seen.readName, message);
}

} // namespace
