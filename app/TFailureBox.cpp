#include "app/TFailureBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QWindow>

#include <algorithm>

namespace {

// A title bar holds the window's icon and its buttons beside the caption;
// this is room for them under common window managers.
constexpr int kTitleBarChrome = 160;
// What a window manager's frame adds to each side.
constexpr int kFrameAllowance = 16;

// A word is wrapped only at spaces; a word wider than the room a line has
// (a long file name) may also be wrapped between any two of its letters.
QString BreakableText(const QString& text, const QFontMetrics& metrics, int room) {
    QStringList words = text.split(u' ');
    for (QString& word : words) {
        if (metrics.horizontalAdvance(word) <= room)
            continue;
        QString breakable;
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
        qsizetype from = 0;
        for (qsizetype to = letters.toNextBoundary(); to != -1; to = letters.toNextBoundary()) {
            if (from > 0)
                breakable += QChar(0x200B); // zero width space: a place to break, unseen
            breakable += word.mid(from, to - from);
            from = to;
        }
        word = breakable;
    }
    return words.join(u' ');
}

} // namespace

TFailureBox::TFailureBox(const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent), message_(text) {
    // A message may hold a name the user typed; whatever it holds is shown
    // as it is, never read as markup.
    setTextFormat(Qt::PlainText);
    Show(message_);
}

QLabel* TFailureBox::TextLabel() const {
    return findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

void TFailureBox::Show(const QString& text) {
    QLabel* label = TextLabel();
    if (!label) {
        setText(text);
        return;
    }
    const QString shown = BreakableText(text, label->fontMetrics(), ScreenArea().width() / 3);
    setText(shown);
    // A reader must read the whole message, not the places where it may
    // break nor an ellipsis in place of most of a name.
    label->setAccessibleName(shown == message_ ? QString() : message_);
}

void TFailureBox::showEvent(QShowEvent* event) {
    // The box takes its final size and place here, before its window is
    // mapped: a window manager may put a window whose size changes just
    // after it appeared into the corner of the screen, its title bar above
    // the top. Afterwards the message box works out the same size whenever
    // it lays itself out again, so it never changes on screen.
    const bool placesItself = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
    ReserveCaptionWidth();
    // Sizes the box for its text, then centres it at that size.
    QMessageBox::showEvent(event);
    FitHeight();
    if (placesItself) {
        adjustPosition(parentWidget());
#ifdef Q_OS_WIN
        // Windows has given the box its frame before it is shown, so the
        // frame itself is centred, not the guess a dialog places itself by.
        if (const QWidget* parent = parentWidget(); parent && windowHandle()) {
            QRect frame = geometry().marginsAdded(windowHandle()->frameMargins());
            frame.moveCenter(parent->window()->frameGeometry().center());
            move(frame.topLeft());
        }
#endif
        // Placed as a dialog places itself, not moved by anybody.
        setAttribute(Qt::WA_Moved, false);
    }
}

QRect TFailureBox::ScreenArea() const {
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    return shownOn ? shownOn->availableGeometry() : QRect(0, 0, 640, 480);
}

int TFailureBox::CaptionWidth() const {
    // Window managers draw captions in a bold face, mostly larger than the
    // program's own.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
    return QFontMetrics(font).horizontalAdvance(windowTitle()) + kTitleBarChrome;
}

void TFailureBox::ReserveCaptionWidth() {
    // The message box makes itself as wide as its contents need; the row of
    // buttons, which spans the whole box, asks for the caption's width.
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("qt_msgbox_buttonbox"));
    QLayout* boxLayout = layout();
    if (!buttons || !boxLayout)
        return;
    const QMargins inner = boxLayout->contentsMargins();
    const QMargins outer = contentsMargins();
    const int sides = inner.left() + inner.right() + outer.left() + outer.right();
    const int widest = ScreenArea().width() - 2 * kFrameAllowance;
    buttons->setMinimumWidth(std::max(std::min(CaptionWidth(), widest) - sides, 0));
}

void TFailureBox::FitHeight() {
    const int tallest = ScreenArea().height() / 2;
    QLabel* label = TextLabel();
    if (!label || height() <= tallest)
        return;
    const QFontMetrics metrics = label->fontMetrics();
    int room = metrics.horizontalAdvance(message_);
    while (height() > tallest && room > 0) {
        // A text takes lines in proportion to its length; a little less than
        // that proportion makes one or two rounds enough.
        const qint64 fitting = qint64(room) * tallest / height() * 9 / 10;
        room = static_cast<int>(std::min<qint64>(room - 1, fitting));
        Show(metrics.elidedText(message_, Qt::ElideMiddle, room));
    }
}
