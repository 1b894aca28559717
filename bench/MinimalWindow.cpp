// The start-up floor: the least a Qt Widgets program with a window does.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.show();
    return application.exec();
}
