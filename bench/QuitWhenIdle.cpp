// Preloaded into a window program by the start-up benchmark: as soon as the
// application exists it asks, through the event queue, to be let go of once
// everything the program set going at start-up has been done, the window
// shown and drawn included. The program itself is the one built, unchanged.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>

namespace {

void QuitOnceIdle() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // Whatever start-up queued, and whatever that queued in turn.
            QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
            do
                QCoreApplication::sendPostedEvents();
            while (dispatcher->processEvents(QEventLoop::AllEvents));
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(QuitOnceIdle)
