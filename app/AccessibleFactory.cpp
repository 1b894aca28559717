#include "app/AccessibleFactory.h"

#include "app/TComboBoxAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox")) {
        auto* combo = qobject_cast<QComboBox*>(object);
        if (combo && !combo->isEditable())
            return new TComboBoxAccessible(combo);
    } else if (className == QLatin1String("TForm1")) {
        // A plain top-level widget is a "filler" to a reader, which then does
        // not treat it as the program's window.
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFor);
        return true;
    }();
    (void)installed;
}
