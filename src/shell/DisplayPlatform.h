#pragma once

#include <QByteArray>
#include <QString>

// Which of Qt's display platforms the tray app asks for, before Qt picks one by itself.
//
// In a GNOME Wayland session it asks for X11 (through Xwayland) where there is an X display:
// GNOME Shell draws no window frames for Wayland clients, and Qt's own frames show minimise and
// maximise buttons on every window, the setup guide and the popover included, whatever the window
// asks for; GNOME's X11 frames follow the window's kind. Elsewhere (KDE Plasma, whose frames
// follow the window on Wayland too, and X11 sessions) Qt's own choice stands, as does any choice
// the user made in QT_QPA_PLATFORM.
namespace DisplayPlatform {

struct Session {
    QString qpaPlatform;   // QT_QPA_PLATFORM
    QString sessionType;   // XDG_SESSION_TYPE
    QString desktop;       // XDG_CURRENT_DESKTOP
    QString x11Display;    // DISPLAY
};

Session current();
// The platform to set in QT_QPA_PLATFORM, or empty: leave Qt's choice.
QByteArray preferred(const Session& session);

} // namespace DisplayPlatform
