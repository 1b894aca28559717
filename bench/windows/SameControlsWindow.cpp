// The start-up floor under wine: the program's window built from the
// program's own window description (app/Unit1.ui), in the program's fonts,
// and nothing behind it: no film table, no commands, no accessibility
// additions. Built and deployed like the program, so that the two differ
// only in what the program itself does.

#include "app/DesignFonts.h"
#include "ui_Unit1.h"

#ifndef VIDEOTEKA_STAND_IN_GRID_VIEW
#error "the window description's grid must be the stand-in from stand-in/, not the program's"
#endif

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QWidget>

#include <utility>

int main(int argc, char* argv[]) {
    ChooseFontEngine();
    QApplication application(argc, argv);
    ProvideDesignFontFamily();

    QWidget window;
    Ui::TForm1 form;
    form.setupUi(&window);
    ApplyDesignFonts(window);

    // What the film table shows at start-up: its header row above one
    // empty row, at the widths start-up gives the columns.
    QStandardItemModel table(1, 5);
    table.setHorizontalHeaderLabels({QStringLiteral("Название фильма"), QStringLiteral("Жанр"),
                                     QStringLiteral("Страна"), QStringLiteral("Год выпуска"),
                                     QStringLiteral("Продолжительность(мин.)")});
    form.StringGrid1->setModel(&table);
    form.StringGrid1->verticalHeader()->hide();
    for (const auto& [column, width] : {std::pair{0, 120}, {1, 80}, {2, 80}, {3, 100}, {4, 150}})
        form.StringGrid1->setColumnWidth(column, width);
    form.ComboBox1->setCurrentIndex(-1);

    window.move(0, 0);
    window.show();
    return application.exec();
}
