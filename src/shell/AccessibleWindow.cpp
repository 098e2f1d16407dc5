/*
 * Gives chosen widgets an accessible interface with the window role. mark() sets a property on the
 * widget, and the factory tests it when Qt asks for an interface; other objects get null and are
 * left to Qt.
 */
#include "shell/AccessibleWindow.h"

#include "shell/AccessibleApplication.h"

#include <QVariant>
#include <QWidget>

namespace {

const char* const marked = "orvellaAccessibleWindow";

QAccessibleInterface* windowFactory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->property(marked).toBool()) {
        return new AccessibleWindow(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

AccessibleWindow::AccessibleWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

QString AccessibleWindow::text(QAccessible::Text t) const {
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty()) {
        // The title is a fallback: a name Qt already finds wins.
        return widget()->windowTitle();
    }
    return own;
}

void AccessibleWindow::mark(QWidget* window) {
    AccessibleApplication::install(); // the open popover among the application's windows
    static const bool installed = (QAccessible::installFactory(windowFactory), true);
    (void)installed;
    window->setProperty(marked, true);
}
