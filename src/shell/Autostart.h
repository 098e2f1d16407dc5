#pragma once

#include "base/SettingsStore.h"
#include "present/AutostartStatus.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// Start at login, as an XDG autostart entry in the user's autostart folder. Its states:
// - notRegistered: no entry of ours;
// - enabled: our entry, enabled, starting an executable that exists;
// - turnedOff: our entry exists but the desktop's startup settings have turned it off
//   (Hidden=true or X-GNOME-Autostart-enabled=false): the user re-enables it there;
// - notFound: our entry names an executable that no longer exists.
class Autostart : public QObject {
    Q_OBJECT
public:
    struct Environment {
        std::shared_ptr<SettingsStore> settings;
        QString autostartFolder = defaultAutostartFolder();
        QString executable; // what the entry starts; by default this program
    };

    explicit Autostart(Environment environment, QObject* parent = nullptr);

    // $XDG_CONFIG_HOME/autostart (XDG_CONFIG_HOME: ~/.config).
    static QString defaultAutostartFolder();
    QString entryPath() const;

    AutostartStatus status() const { return status_; }
    const std::optional<QString>& error() const { return error_; }

    void setEnabled(bool enabled);
    void refresh();
    // Opens the desktop's startup-applications settings where there are some, else the folder.
    void openAutostartSettings() const;

    // The autostart entry's text for `executable`.
    static QString entryText(const QString& executable);

signals:
    void statusChanged();
    void errorChanged();

private:
    AutostartStatus currentStatus() const;
    std::optional<QString> registerEntry();
    std::optional<QString> unregisterEntry();
    void setStatus(AutostartStatus status);
    void setError(std::optional<QString> error);

    Environment environment_;
    AutostartStatus status_ = AutostartStatus::notRegistered;
    std::optional<QString> error_;
};
