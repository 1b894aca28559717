// The program's window, started as the program starts it, on whatever
// platform Qt is given, that writes down what it shows: its own geometry and
// that of every control, the texts and the fonts they are drawn in, and the
// table. The end-to-end test under wine reads it, since nothing outside the
// process can ask a Qt window under wine where its controls are.
//
//   window_probe <report.json> [film file to open]
//
// With a film file, the probe types its name into the file field and presses
// "Открыть файл" as a user would, then reports the table that shows.

#include "app/StartUp.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#ifdef Q_OS_WIN
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

QJsonArray Rect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QJsonObject Control(QWidget* widget) {
    QJsonObject control{{"class", widget->metaObject()->className()},
                        {"rect", Rect(widget->geometry())}};
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        text = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        text = combo->currentText();
    control["text"] = text;
    control["textWidth"] = widget->fontMetrics().horizontalAdvance(text);
    const QFontInfo font(widget->font());
    control["font"] = QJsonObject{{"family", font.family()}, {"pixelSize", font.pixelSize()}};
    return control;
}

QJsonObject Report(TForm1& form) {
    QJsonObject controls;
    for (QWidget* widget : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!widget->objectName().isEmpty())
            controls[widget->objectName()] = Control(widget);

    QJsonArray rows;
    TStringGrid& grid = form.Grid();
    for (int row = 0; row < grid.RowCount(); ++row) {
        QJsonArray cells;
        for (int col = 0; col < grid.ColCount(); ++col) {
            const std::u16string cell = grid.Cell(col, row);
            cells.append(QString::fromUtf16(cell.data(), static_cast<qsizetype>(cell.size())));
        }
        rows.append(cells);
    }

    QJsonObject report{
        {"platform", QGuiApplication::platformName()},
        {"title", form.windowTitle()},
        {"applicationName", QCoreApplication::applicationName()},
        {"client", Rect(form.geometry())},
        {"frame", Rect(form.frameGeometry())},
        {"controls", controls},
        {"rows", rows},
    };
#ifdef Q_OS_WIN
    // The client rectangle as Windows itself has it, in device pixels.
    RECT client;
    if (GetClientRect(reinterpret_cast<HWND>(form.winId()), &client))
        report["nativeClient"] =
            QJsonArray{int(client.left), int(client.top), int(client.right), int(client.bottom)};
    report["ansiCodePage"] = static_cast<int>(GetACP());
#endif
    return report;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 2;
    const QString reportFile = QString::fromLocal8Bit(argv[1]);
    const QString filmFile = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    PrepareProcess();
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    PrepareApplication();

    TForm1 form;
    form.move(0, 0);
    form.show();
    // Only the DLLs that ship are beside the probe, so it waits and clicks
    // without Qt's test library.
    QElapsedTimer waited;
    waited.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed())) {
        if (waited.elapsed() > 30000)
            return 3;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!filmFile.isEmpty()) {
        form.Edit6->clear();
        form.Edit6->insert(filmFile);
        form.Button7->click();
    }

    QFile out(reportFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 4;
    out.write(QJsonDocument(Report(form)).toJson());
    return out.flush() ? 0 : 5;
}
