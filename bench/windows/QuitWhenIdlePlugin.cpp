// Loaded into a window program by the start-up benchmark under wine, as Qt
// loads any generic plugin named in QT_QPA_GENERIC_PLUGINS (which wine passes
// on as WINEQT_QPA_GENERIC_PLUGINS): once the first top-level window has been
// painted, it ends the program when the event queue is next empty. It ends it
// at once rather than through the event loop, so that what is timed is the
// way up and not the way down. The program itself is the one shipped,
// unchanged.

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>

#include <cstdlib>

namespace {

class TQuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A top-level widget is the only widget without a parent.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            watched->parent() == nullptr && !quitting_) {
            quitting_ = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool quitting_ = false;
};

} // namespace

class TQuitWhenIdlePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "QuitWhenIdlePlugin.json")

public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare(QStringLiteral("quitwhenidle"), Qt::CaseInsensitive) != 0)
            return nullptr;
        auto* watcher = new TQuitAfterFirstPaint(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
        return watcher;
    }
};

#include "QuitWhenIdlePlugin.moc"
