#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The tray icon's two looks: a wristwatch with hands while idle, the same watch with a blue face
// and a down arrow while transferring. Drawn here, so they do not depend on the icon theme.
namespace TrayIcons {

inline const QString idleSymbol = QStringLiteral("applewatch.radiowaves.left.and.right");
inline const QString transferringSymbol = QStringLiteral("arrow.down.circle.fill");

QString statusSymbolName(qint64 inFlightCount);
QIcon icon(const QString& symbol);
// One look at one size, as drawn.
QImage image(const QString& symbol, int size);

} // namespace TrayIcons
