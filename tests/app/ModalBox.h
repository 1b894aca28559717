#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// What a modal message box showed before the test closed it.
struct TModalBoxSeen {
    bool found = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// A modal box blocks the call that opens it, so the box is looked for from
// the event loop it runs, read, and closed with its OK button.
inline void CloseNextModalBox(TModalBoxSeen& seen) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        timer->stop();
        timer->deleteLater();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    timer->start();
}
