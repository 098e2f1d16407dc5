#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Reading and writing the parts of XDG desktop entries that the autostart entry uses, by the
// desktop entry specification's rules (QSettings' INI reading splits values at commas and drops
// quotes, which mangles an Exec line).
namespace DesktopEntry {

// The keys of the [Desktop Entry] group with their string values unescaped (\s \n \t \r \\).
// Empty when the file cannot be read.
QHash<QString, QString> readGroup(const QString& path);

// The Exec value's arguments: split at unquoted spaces, double-quoted arguments unquoted
// (\" \` \$ \\ inside quotes).
QStringList execArguments(const QString& exec);

// One argument quoted for an Exec value as it is written in the file (quoting, then the
// string escape of backslashes).
QString quotedExecArgument(const QString& argument);

} // namespace DesktopEntry
