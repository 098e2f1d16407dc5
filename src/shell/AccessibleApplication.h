#pragma once

#include <QAccessibleApplication>

// The application as a screen reader lists it: its windows, and the popover too while it is open.
// Qt leaves popup windows out of the application's children, so a screen reader that looks for the
// open popover among the application's windows, not by where the focus went, would not find it.
class AccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Installed once, before anything asks Qt for the application's interface.
    static void install();

private:
    static QList<QObject*> openPopups();
};
