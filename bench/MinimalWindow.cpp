// The start-up floor: the least a Qt Widgets program with a window does.
// Given "label", the window is one label instead, for what drawing the
// first text (fonts found and loaded) adds to that. Given "controls", the
// window holds the program's 19 controls, of the same kinds, texts and
// places, each as Qt makes it with nothing of the program's own: what the
// program's start-up is held to.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<QWidget> NineteenControls() {
    auto window = std::make_unique<QWidget>();
    window->resize(729, 544);
    window->setWindowTitle(QStringLiteral("Видеотека"));
    struct TPlaced {
        const char* text;
        int x, y, width, height;
    };
    static constexpr TPlaced kLabels[] = {{"Название фильма", 40, 198, 129, 19},
                                          {"Жанр", 40, 241, 40, 19},
                                          {"Страна", 40, 281, 52, 19},
                                          {"Год выпуска", 40, 323, 90, 19},
                                          {"Продолжительность", 40, 363, 151, 19}};
    for (const TPlaced& l : kLabels)
        (new QLabel(QString::fromUtf8(l.text), window.get()))->setGeometry(l.x, l.y, l.width, l.height);
    static constexpr TPlaced kButtons[] = {
        {"Записать в файл", 117, 456, 95, 25}, {"Вывести в таблицу", 237, 456, 113, 25},
        {"Удалить запись", 376, 456, 97, 25},  {"Создать файл", 8, 456, 84, 25},
        {"Закрыть", 504, 496, 169, 25},         {"Открыть файл", 8, 416, 89, 25},
        {"Удалить файл", 264, 496, 155, 25}};
    for (const TPlaced& b : kButtons)
        (new QPushButton(QString::fromUtf8(b.text), window.get()))
            ->setGeometry(b.x, b.y, b.width, b.height);
    for (int e = 0; e < 4; ++e)
        (new QLineEdit(window.get()))->setGeometry(197, 243 + 40 * e + (e >= 2 ? 2 : 0), 121, 21);
    (new QLineEdit(QStringLiteral("Введи имя файла"), window.get()))->setGeometry(117, 418, 121, 21);
    auto* combo = new QComboBox(window.get());
    combo->addItems({QStringLiteral("Время ведьм"), QStringLiteral("Любовь-Морьковь 3"),
                     QStringLiteral("Амэрикен бой"), QStringLiteral("Греческая смаковница")});
    combo->setGeometry(197, 200, 201, 21);
    auto* table = new QTableView(window.get());
    auto* films = new QStandardItemModel(1, 5, table);
    films->setHorizontalHeaderLabels({QStringLiteral("Название фильма"), QStringLiteral("Жанр"),
                                      QStringLiteral("Страна"), QStringLiteral("Год выпуска"),
                                      QStringLiteral("Продолжительность(мин.)")});
    table->setModel(films);
    table->setGeometry(8, 24, 713, 145);
    return window;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const char* kind = argc > 1 ? argv[1] : "";
    std::unique_ptr<QWidget> window;
    if (std::strcmp(kind, "label") == 0)
        window = std::make_unique<QLabel>(QStringLiteral("Открыть файл"));
    else if (std::strcmp(kind, "controls") == 0)
        window = NineteenControls();
    else
        window = std::make_unique<QWidget>();
    window->show();
    return application.exec();
}
