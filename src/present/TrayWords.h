#pragma once

#include <QString>

// What the guide and the small window say about where the app lives: a tray icon where the panel
// shows one, otherwise a window of its own, and on GNOME the package that brings tray icons.
namespace TrayWords {

struct Step {
    QString heading;
    QString subtitle;
    QString body;
};

// `desktop`: XDG_CURRENT_DESKTOP, as the session sets it ("ubuntu:GNOME", "KDE", "XFCE", ...).
bool isGnome(const QString& desktop);

// The guide's first step.
Step guideStep(bool trayShown, const QString& desktop);

// The lines under the popover when it is a window of its own: the bridge goes on serving after
// it is closed, how to bring it back, and how to get a tray icon.
QString windowNote(const QString& desktop);

} // namespace TrayWords
