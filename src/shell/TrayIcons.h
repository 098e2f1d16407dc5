#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

// The tray icon's two looks: a wristwatch with hands while idle, the same watch with a blue face
// and a down arrow while transferring. Drawn here, so they do not depend on the icon theme.
namespace TrayIcons {

inline const QString idleSymbol = QStringLiteral("applewatch.radiowaves.left.and.right");
inline const QString transferringSymbol = QStringLiteral("arrow.down.circle.fill");

// In colour, or in the panel's symbolic style: one colour (`ink`), the face cut out.
enum class Style { colour, symbolic };
struct Look {
    Style style = Style::colour;
    QColor ink; // symbolic only
};
// The look for a desktop (XDG_CURRENT_DESKTOP, as "ubuntu:GNOME"): symbolic, light on the dark
// panel, where the desktop's panel shows its icons so; else in colour.
Look lookFor(const QString& currentDesktop);

QString statusSymbolName(qint64 inFlightCount);
QIcon icon(const QString& symbol, const Look& look = Look());
// One look at one size, as drawn.
QImage image(const QString& symbol, int size, const Look& look = Look());

} // namespace TrayIcons
