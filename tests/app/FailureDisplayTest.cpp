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

#include <gtest/gtest.h>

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
    TFailureSink()
        : previous_(SetFailureDisplay([this](const QString& text) { shown.push_back(text); })) {}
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
        form.Grid().SetFixedRows(99);
        afterFailure = true;
    });
    EXPECT_FALSE(afterFailure);
    ASSERT_EQ(sink.shown, QStringList{"Fixed row count must be less than row count."});
    // What ran before the failure stays.
    EXPECT_EQ(form.Grid().Cell(0, 1), u"done before");
    EXPECT_EQ(form.StringGrid1->model()->index(0, 0).data().toString(), "done before");

    form.RunCommand([&] { throw std::runtime_error("Second"); });
    EXPECT_EQ(sink.shown, (QStringList{"Fixed row count must be less than row count.", "Second."}));
}

TEST(FailureDisplay, RunningOutOfMemoryIsSaidInWordsNotInTheLibrarysName) {
    TFailureSink sink;
    TForm1 form;
    form.RunCommand([] { throw std::bad_alloc(); });
    EXPECT_EQ(sink.shown, QStringList{"Out of memory."});
}

TEST(FailureDisplay, RealBoxHasTitleTextErrorIconAndOneOk) {
    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Video");
    TForm1 form;
    form.show();

    TModalBoxSeen seen;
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
        Qt::CursorShape during = Qt::ArrowCursor;
        bool restoredBeforeTheBox = false;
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
        EXPECT_EQ(restoredBeforeTheBox, fails);
    }
}

// Shows the real box for a failure and reports it as it stood on screen.
struct TBoxSeen {
    bool found = false;
    QSize size;
    QRect screen;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QString message;
    QString readName;
    QSize labelSize;
    int labelNeeds = 0; // height the label's text needs at its width
};

TBoxSeen ShowBox(const QString& title, const QString& message) {
    TBoxSeen seen;
    // Looked for from the event loop the box runs, until it is up.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [&seen, timer] {
        auto* box = qobject_cast<TFailureBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        seen.found = true;
        seen.size = box->frameGeometry().size();
        seen.screen = box->screen()->availableGeometry();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.message = box->Message();
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            seen.readName = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            seen.labelSize = label->size();
            seen.labelNeeds = label->heightForWidth(label->width());
        }
        box->accept();
    });
    timer->start();
    TFailureBox box(title, message);
    box.exec();
    return seen;
}

TEST(FailureDisplay, BoxIsWideEnoughForAWindowManagerToShowItsCaption) {
    const TBoxSeen seen = ShowBox("videoteka", "I/O error 102.");
    ASSERT_TRUE(seen.found);
    // A caption bar holds the caption in bold, the window's icon and three
    // buttons beside it.
    QFont captionFont = QApplication::font("QMdiSubWindowTitleBar");
    captionFont.setBold(true);
    const int caption = QFontMetrics(captionFont).horizontalAdvance("videoteka");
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
    EXPECT_LE(seen.labelNeeds, seen.labelSize.height());
}

TEST(FailureDisplay, NameThatLooksLikeMarkupIsShownAsTyped) {
    const QString message = "Invalid file name - <b>film</b><img src=x>.";
    const TBoxSeen seen = ShowBox("videoteka", message);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, message);
    EXPECT_EQ(seen.readName, message);
}

} // namespace
