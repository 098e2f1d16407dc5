/*
 * Turns start at login on and off by writing or removing one desktop entry, and takes the status
 * from that file rather than from what was last asked. setEnabled() keeps the failure text, if
 * there is one, and then reads the file again; refresh() does just the reading. Both signals are
 * sent on every set, even when the value is the same, so a listener must bear repeats.
 */
#include "shell/Autostart.h"

#include "base/WholeFile.h"

#include "base/XdgPaths.h"

#include "shell/DesktopEntry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

Autostart::Autostart(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {
    if (environment_.executable.isEmpty()) {
        environment_.executable = QCoreApplication::applicationFilePath();
    }
    status_ = AutostartStatus::notRegistered;
    setStatus(currentStatus());
}

QString Autostart::defaultAutostartFolder() {
    return XdgPaths::configHome() + QStringLiteral("/autostart");
}

QString Autostart::entryPath() const {
    return environment_.autostartFolder + QStringLiteral("/orvella-vividu.desktop");
}

// The text has no Hidden key and sets the GNOME key to true, so currentStatus() does not take a
// freshly written entry for one that is turned off.
QString Autostart::entryText(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Orvella Vividu\n"
                          "Comment=Makes your music library available to your watch\n"
                          "Exec=%1\n"
                          "Icon=orvella-vividu\n"
                          "Terminal=false\n"
                          "Categories=AudioVideo;Audio;\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(DesktopEntry::quotedExecArgument(executable));
}

AutostartStatus Autostart::currentStatus() const {
    const QString path = entryPath();
    if (!QFileInfo::exists(path)) {
        return AutostartStatus::notRegistered;
    }
    const QHash<QString, QString> entry = DesktopEntry::readGroup(path);
    const auto is = [&](const char* key, const char* value) {
        return entry.value(QString::fromLatin1(key)).trimmed().toLower() == QLatin1String(value);
    };
    // Tested before the program, so an entry that is turned off and also names a missing program
    // counts as turnedOff. Case and outer spaces don't matter: "True " matches.
    if (is("Hidden", "true") || is("X-GNOME-Autostart-enabled", "false")) {
        return AutostartStatus::turnedOff;
    }
    // An entry without a usable Exec value gives an empty string here and ends as notFound.
    const QString exec = DesktopEntry::execArguments(entry.value(QStringLiteral("Exec"))).value(0);
    // A bare program name is looked up in PATH, as the desktop would do when starting the entry.
    const QString program = QDir::isAbsolutePath(exec) ? exec : QStandardPaths::findExecutable(exec);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        return AutostartStatus::notFound;
    }
    return AutostartStatus::enabled;
}

std::optional<QString> Autostart::registerEntry() {
    if (!QDir().mkpath(environment_.autostartFolder)) {
        return QStringLiteral("cannot create the folder %1").arg(environment_.autostartFolder);
    }
    return WholeFile::write(entryPath(), entryText(environment_.executable).toUtf8());
}

std::optional<QString> Autostart::unregisterEntry() {
    QFile file(entryPath());
    // A file that is already gone counts as success, so turning off twice gives no error.
    if (file.exists() && !file.remove()) {
        return file.errorString();
    }
    return std::nullopt;
}

void Autostart::setEnabled(bool enabled) {
    const std::optional<QString> failure = enabled ? registerEntry() : unregisterEntry();
    // Success clears an earlier error. The error is set before the status, so a slot on
    // statusChanged already sees the matching one.
    setError(failure ? std::optional(Autostart::tr("Start at login failed: %1").arg(*failure)) : std::nullopt);
    // Read back even after a failure: if the entry could not be removed, the status still says
    // enabled.
    setStatus(currentStatus());
}

void Autostart::refresh() { setStatus(currentStatus()); }

void Autostart::openAutostartSettings() const {
    const std::pair<const char*, QStringList> tools[] = {
        {"gnome-session-properties", {}},
        {"systemsettings", {QStringLiteral("kcm_autostart")}},
        {"xfce4-session-settings", {}},
    };
    for (const auto& [program, arguments] : tools) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        // The first tool that is found and also starts ends the search; one that fails to start
        // lets the next have its turn.
        if (!path.isEmpty() && QProcess::startDetached(path, arguments)) {
            return;
        }
    }
    // The folder may not exist before the first entry is written, and a file manager needs one to
    // open.
    QDir().mkpath(environment_.autostartFolder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(environment_.autostartFolder));
}

void Autostart::setStatus(AutostartStatus status) {
    status_ = status;
    emit statusChanged();
}

void Autostart::setError(std::optional<QString> error) {
    error_ = std::move(error);
    emit errorChanged();
}
