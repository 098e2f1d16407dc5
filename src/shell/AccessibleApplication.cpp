/*
 * Adds the visible popup windows behind the children Qt already lists for the application. The
 * three overrides share one numbering: Qt's children take the first indexes, the popups follow in
 * the order openPopups finds them. That list is made anew on each call, so an index holds just
 * until a popup opens or closes.
 */
#include "shell/AccessibleApplication.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

QAccessibleInterface* applicationFactory(const QString&, QObject* object) {
    return object && object == qApp ? new AccessibleApplication : nullptr;
}

} // namespace

void AccessibleApplication::install() {
    // The static's initialiser runs once, so later calls add no second factory.
    static const bool installed = (QAccessible::installFactory(applicationFactory), true);
    (void)installed;
}

QList<QObject*> AccessibleApplication::openPopups() {
    QList<QObject*> popups;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() == Qt::Popup && window->isVisible()) {
            if (QAccessibleInterface* root = window->accessibleRoot(); root && root->object()) {
                popups.append(root->object());
            }
        }
    }
    return popups;
}

int AccessibleApplication::childCount() const {
    return QAccessibleApplication::childCount() + static_cast<int>(openPopups().size());
}

QAccessibleInterface* AccessibleApplication::child(int index) const {
    const int windows = QAccessibleApplication::childCount();
    if (index < windows) {
        return QAccessibleApplication::child(index);
    }
    const QList<QObject*> popups = openPopups();
    // With two windows and one popup, index 2 gives the popup and index 3 gives null.
    return index - windows < popups.size() ? QAccessible::queryAccessibleInterface(popups.at(index - windows)) : nullptr;
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface* child) const {
    const int own = QAccessibleApplication::indexOfChild(child);
    if (own >= 0 || !child) {
        return own;
    }
    const int popup = static_cast<int>(openPopups().indexOf(child->object()));
    return popup >= 0 ? QAccessibleApplication::childCount() + popup : -1;
}
