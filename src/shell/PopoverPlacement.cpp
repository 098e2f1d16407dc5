/*
 * Works out the popover's position from the icon, pointer and free screen area, and tells whether
 * a window may use such a position at all.
 */
#include "shell/PopoverPlacement.h"

#include <algorithm>

namespace PopoverPlacement {

QPoint topLeft(const QSize& size, const QRect& icon, const QPoint& pointer, const QRect& area) {
    const int gap = 4;
    QPoint at;
    if (icon.isValid()) {
        at = QPoint(icon.center().x() - size.width() / 2, icon.bottom() + gap);
        // With an area of 1920×1080 at the origin, a 300×400 popover and a 24×24 icon at (1800,
        // 1050), y would be 1077 and end at 1477, past 1079; it becomes 1050 − 400 − 4 = 646.
        if (at.y() + size.height() > area.bottom()) {
            at.setY(icon.top() - size.height() - gap); // a tray at the bottom of the screen: upwards
        }
    } else {
        const bool upperHalf = pointer.y() < area.center().y();
        at = QPoint(pointer.x() - size.width() / 2, upperHalf ? area.top() + gap : area.bottom() - size.height() - gap);
    }
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow; a popover wider than the area starts at its left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    return at;
}

bool windowCanPlaceItself(const QString& platformName, const QString& sessionType, const QString& waylandDisplay) {
    if (platformName.startsWith(QLatin1String("wayland"))) {
        return false;
    }
    if (platformName.startsWith(QLatin1String("xcb"))) {
        // xcb can also mean Xwayland, so either sign of a Wayland session is enough to say no.
        return sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0 && waylandDisplay.isEmpty();
    }
    return true; // X11 itself, or a platform without a desktop (offscreen)
}

} // namespace PopoverPlacement
