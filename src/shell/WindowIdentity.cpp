/*
 * Writes the application's desktop file name into two X11 properties of a window. mark() hangs an
 * event filter on the window, owned by it as a child object, and each Show event leads to apply(),
 * which returns early where there is nothing to set and otherwise does the X11 work.
 */
#include "shell/WindowIdentity.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

void WindowIdentity::mark(QWidget* window) {
    window->installEventFilter(new WindowIdentity(window));
    // A window already on screen has had its Show event, so the filter alone would leave it
    // unmarked until it is shown again.
    if (window->isVisible()) {
        apply(window);
    }
}

bool WindowIdentity::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        apply(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

void WindowIdentity::apply(QWidget* window) {
    const QString name = QGuiApplication::desktopFileName();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The handle is checked before winId() below, since winId() on a widget without a native
    // window creates one.
    if (!x11 || name.isEmpty() || !window->windowHandle()) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const QByteArray value = name.toUtf8();
    const auto xid = static_cast<xcb_window_t>(window->winId());
    const auto atom = [connection](const char* atomName) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(atomName)), atomName), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    for (const char* property : {"_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"}) {
        const xcb_atom_t key = atom(property);
        if (key != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xid, key, utf8, 8,
                                static_cast<uint32_t>(value.size()), value.constData());
        }
    }
    xcb_flush(connection);
}
