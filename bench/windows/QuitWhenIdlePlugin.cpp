// Loaded into a window program by the start-up benchmark under wine, as Qt
// loads any generic plugin named in QT_QPA_GENERIC_PLUGINS (which wine passes
// on as WINEQT_QPA_GENERIC_PLUGINS): it asks, through the event queue, to be
// let go of once everything set going at start-up has been done, the window
// shown and drawn included. The program itself is the one shipped, unchanged.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGenericPlugin>
#include <QMetaObject>

class TQuitWhenIdlePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "QuitWhenIdlePlugin.json")

public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare(QStringLiteral("quitwhenidle"), Qt::CaseInsensitive) != 0)
            return nullptr;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
                do
                    QCoreApplication::sendPostedEvents();
                while (dispatcher->processEvents(QEventLoop::AllEvents));
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
        return new QObject(QCoreApplication::instance());
    }
};

#include "QuitWhenIdlePlugin.moc"
