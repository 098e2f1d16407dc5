#pragma once

#include <QIcon>
#include <QString>

// The tray icon's two looks: the watch with radio waves while idle, a filled down-arrow circle
// while transferring. Drawn here, so they do not depend on the icon theme.
namespace TrayIcons {

inline const QString idleSymbol = QStringLiteral("applewatch.radiowaves.left.and.right");
inline const QString transferringSymbol = QStringLiteral("arrow.down.circle.fill");

QString statusSymbolName(qint64 inFlightCount);
QIcon icon(const QString& symbol);

} // namespace TrayIcons
