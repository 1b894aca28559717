#include "app/TFailureBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStringList>
#include <QTextBoundaryFinder>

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
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QString shown = BreakableText(text, label->fontMetrics(), ScreenWidth() / 3);
    if (shown != text) {
        setText(shown);
        // A reader must read the name, not the places where it may break.
        label->setAccessibleName(text);
    }
}

bool TFailureBox::event(QEvent* event) {
    const bool result = QMessageBox::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        FitWidth();
        break;
    default:
        break;
    }
    return result;
}

int TFailureBox::ScreenWidth() const {
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    return shownOn ? shownOn->availableGeometry().width() : 640;
}

int TFailureBox::CaptionWidth() const {
    // Window managers draw captions in a bold face, mostly larger than the
    // program's own.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
    return QFontMetrics(font).horizontalAdvance(windowTitle()) + kTitleBarChrome;
}

void TFailureBox::FitWidth() {
    // The message box sets its own fixed size whenever it lays itself out;
    // this corrects it afterwards.
    if (!isVisible())
        return;
    const int widest = ScreenWidth() - 2 * kFrameAllowance;
    const int wanted = std::clamp(width(), std::min(CaptionWidth(), widest), widest);
    if (wanted == width())
        return;
    QLayout* boxLayout = layout();
    const int height = boxLayout && boxLayout->hasHeightForWidth()
                           ? boxLayout->totalHeightForWidth(wanted)
                           : this->height();
    setFixedSize(wanted, height);
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}
