// The start-up floor under wine: a Qt window with the program's 19 controls,
// at their places and in their fonts, and nothing behind them: no film
// table, no commands, no accessibility additions. Built and deployed like the
// program, so that the two differ only in what the program itself does.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

#include <tuple>
#include <utility>

namespace {

template <typename TControl>
TControl* Place(QWidget& window, int left, int top, int width, int height, const char* text = nullptr) {
    auto* control = new TControl(&window);
    control->setGeometry(left, top, width, height);
    if (text != nullptr)
        control->setText(QString::fromUtf8(text));
    return control;
}

} // namespace

int main(int argc, char* argv[]) {
    // The program's font engine, so that only the program's own work differs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Видеотека"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window.setFont(font);
    window.resize(729, 544);

    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(16);
    for (const auto& [top, width, text] :
         {std::tuple{198, 129, "Название фильма"}, std::tuple{241, 40, "Жанр"},
          std::tuple{281, 52, "Страна"}, std::tuple{323, 90, "Год выпуска"},
          std::tuple{363, 151, "Продолжительность"}})
        Place<QLabel>(window, 40, top, width, 19, text)->setFont(labelFont);

    Place<QPushButton>(window, 117, 456, 95, 25, "Записать в файл");
    Place<QPushButton>(window, 237, 456, 113, 25, "Вывести в таблицу");
    Place<QPushButton>(window, 376, 456, 97, 25, "Удалить запись");
    Place<QPushButton>(window, 8, 456, 84, 25, "Создать файл");
    Place<QPushButton>(window, 504, 496, 169, 25, "Закрыть");
    Place<QPushButton>(window, 8, 416, 89, 25, "Открыть файл");
    Place<QPushButton>(window, 264, 496, 155, 25, "Удалить файл");
    for (int top : {243, 283, 325, 365})
        Place<QLineEdit>(window, 197, top, 121, 21);
    Place<QLineEdit>(window, 117, 418, 121, 21, "Введи имя файла");

    auto* titles = new QComboBox(&window);
    titles->setGeometry(197, 200, 201, 21);
    titles->addItems({QStringLiteral("Время ведьм"), QStringLiteral("Любовь-Морьковь 3"),
                      QStringLiteral("Амэрикен бой"), QStringLiteral("Греческая смаковница")});
    titles->setCurrentIndex(-1);

    QStandardItemModel table(1, 5);
    table.setHorizontalHeaderLabels({QStringLiteral("Название фильма"), QStringLiteral("Жанр"),
                                     QStringLiteral("Страна"), QStringLiteral("Год выпуска"),
                                     QStringLiteral("Продолжительность(мин.)")});
    auto* view = new QTableView(&window);
    view->setGeometry(8, 24, 713, 145);
    view->setModel(&table);
    view->verticalHeader()->hide();
    for (const auto& [column, width] : {std::pair{0, 120}, {1, 80}, {2, 80}, {3, 100}, {4, 150}})
        view->setColumnWidth(column, width);

    window.move(0, 0);
    window.show();
    return application.exec();
}
