// The start-up floor: the least a Qt Widgets program with a window does.
// Given "label", the window is one label instead, for what drawing the
// first text (fonts found and loaded) adds to that.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
    std::unique_ptr<QWidget> window = label
                                          ? std::make_unique<QLabel>(QStringLiteral("Открыть файл"))
                                          : std::make_unique<QWidget>();
    window->show();
    return application.exec();
}
