#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Where the popover opens, worked out from what the desktop tells. Pure: tested with tables.
namespace PopoverPlacement {

// The popover's top left corner on a screen whose free area (without panels) is `area`.
// - `icon` valid (an XEmbed tray tells where its icon is): under the icon, or above it when the
//   tray is at the bottom of the screen.
// - otherwise (a StatusNotifierItem tray tells nothing): at the side of the screen the icon was
//   clicked on, `pointer` being where the pointer was when the icon or its menu was clicked:
//   under the top bar when that was in the upper half of the screen (GNOME's top bar), above the
//   bottom panel otherwise (KDE Plasma's), centred on the pointer's x.
// Always within `area`.
QPoint topLeft(const QSize& size, const QRect& icon, const QPoint& pointer, const QRect& area);

// Whether a window can place itself: an X11 session. On Wayland the compositor places every
// window, and through Xwayland the pointer's position is stale while it is over the shell, so
// the popover is a window the compositor places.
bool windowCanPlaceItself(const QString& platformName, const QString& sessionType, const QString& waylandDisplay);

} // namespace PopoverPlacement
