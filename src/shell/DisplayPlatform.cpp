/*
 * Reads the session from the environment in one function and decides in another from those values
 * alone, so the choice can be checked with any Session.
 */
#include "shell/DisplayPlatform.h"

#include "present/TrayWords.h"

#include <QtGlobal>

namespace DisplayPlatform {

Session current() {
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("XDG_SESSION_TYPE"),
            qEnvironmentVariable("XDG_CURRENT_DESKTOP"), qEnvironmentVariable("DISPLAY")};
}

QByteArray preferred(const Session& session) {
    // Without an X display, xcb could not connect, even under GNOME.
    if (!session.qpaPlatform.isEmpty() || session.x11Display.isEmpty()) {
        return {};
    }
    if (session.sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 &&
        TrayWords::isGnome(session.desktop)) {
        return QByteArrayLiteral("xcb");
    }
    return {};
}

} // namespace DisplayPlatform
