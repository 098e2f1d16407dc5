#pragma once

#include <QObject>

class QWidget;

// Ties a window to the menu entry on X11, as Qt does by itself on Wayland (the app id): the
// desktop file's name in _KDE_NET_WM_DESKTOP_FILE (KDE Plasma's task manager) and
// _GTK_APPLICATION_ID (GNOME Shell), set again each time the window is shown, since a change of
// window flags gives it a new native window. Nothing happens on other platforms.
class WindowIdentity : public QObject {
    Q_OBJECT
public:
    // From now on, for as long as `window` lives.
    static void mark(QWidget* window);

private:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
    static void apply(QWidget* window);
};
