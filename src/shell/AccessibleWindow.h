#pragma once

#include <QAccessibleWidget>

// A window of plain widgets (the popover, the setup guide), told to a screen reader as a window
// with its title as its name; Qt would tell it as an unnamed filler.
class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* window);

    QString text(QAccessible::Text t) const override;

    // `window` is told as a window from now on (the factory is installed once).
    static void mark(QWidget* window);
};
