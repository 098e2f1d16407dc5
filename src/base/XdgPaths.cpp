/*
 * Works out the user's base folders from the environment and the home folder at each call, without
 * checking that they exist or creating them.
 */
#include "base/XdgPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace XdgPaths {

namespace {
QString base(const char* variable, const char* underHome) {
    QString path = qEnvironmentVariable(variable);
    // A relative value is ignored like an unset one: XDG_CACHE_HOME=cache still gives ~/.cache.
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        path = QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome);
    }
    return path;
}
} // namespace

QString configHome() { return base("XDG_CONFIG_HOME", ".config"); }
QString cacheHome() { return base("XDG_CACHE_HOME", ".cache"); }
QString dataHome() { return base("XDG_DATA_HOME", ".local/share"); }
QString stateHome() { return base("XDG_STATE_HOME", ".local/state"); }

QString musicFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return music.isEmpty() ? QDir::homePath() + QStringLiteral("/Music") : music;
}

QString homeRelative(const QString& path) {
    const QString home = QDir::homePath();
    if (path == home) {
        return QStringLiteral("~");
    }
    // The slash keeps a sibling folder out: with home /home/user, /home/user2/a stays as it is,
    // while /home/user/Music becomes ~/Music.
    if (path.startsWith(home + QLatin1Char('/'))) {
        return QStringLiteral("~") + path.mid(home.size());
    }
    return path;
}

} // namespace XdgPaths
