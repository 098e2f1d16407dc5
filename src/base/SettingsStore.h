#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <mutex>
#include <optional>

// Key names of the per-user settings, kept across launches.
namespace SettingsKeys {
inline constexpr const char* lastWatchRequestAt = "lastWatchRequestAt";
inline constexpr const char* syncTelemetry = "syncTelemetry";
inline constexpr const char* vividuID = "vividuID";
inline constexpr const char* vividuPassword = "vividuPassword";
inline constexpr const char* setupGuideDismissed = "setupGuideDismissed";
inline constexpr const char* loginItemAutoRegistered = "loginItemAutoRegistered";
inline constexpr const char* libraryPath = "libraryPath";
inline constexpr const char* libraryMusicFolder = "libraryMusicFolder";
inline constexpr const char* relayHost = "relayHost";
inline constexpr const char* relayCAFile = "relayCAFile";
inline constexpr const char* productSiteHost = "productSiteHost";
inline constexpr const char* updateFeedURL = "updateFeedURL";
inline constexpr const char* lanAddress = "lanAddress";
inline constexpr const char* passwordStore = "passwordStore";
inline constexpr const char* convertBitrate = "convertBitrate";
inline constexpr const char* transferStallSeconds = "transferStallSeconds";
inline constexpr const char* networkPollSeconds = "networkPollSeconds";
inline constexpr const char* convertCacheLimit = "convertCacheLimit";
inline constexpr const char* watchLibrary = "watchLibrary";
inline constexpr const char* albumPlaylists = "albumPlaylists";
inline constexpr const char* trayIconStyle = "trayIconStyle";
} // namespace SettingsKeys

// The per-user key-value store: an INI file under the XDG config folder.
class SettingsStore {
public:
    explicit SettingsStore(const QString& filePath);

    // $XDG_CONFIG_HOME/orvella-vividu/settings.ini, with XDG_CONFIG_HOME defaulting to ~/.config.
    static QString defaultPath();

    bool readBool(const QString& key) const;
    std::optional<QString> readText(const QString& key) const;
    QVariant readObject(const QString& key) const;
    // A moment, as writeDate stores it (ISO 8601 text, UTC), or as older versions did (Qt's
    // binary @Variant); nothing when the key holds neither.
    std::optional<QDateTime> readDate(const QString& key) const;

    void writeBool(const QString& key, bool value);
    void writeText(const QString& key, const QString& value);
    // As ISO 8601 text in UTC with milliseconds ("2025-10-09T08:53:20.123Z"), readable by people
    // and other programs.
    void writeDate(const QString& key, const QDateTime& value);
    void remove(const QString& key);

    QString filePath() const;

private:
    void write(const QString& key, const QVariant& value);
    // Re-reads the file when it changed on disk since it was last read or written (the user
    // may edit it while the bridge runs). Called under the lock.
    void reloadIfChanged() const;
    struct FileIdentity {
        long long seconds = 0, nanoseconds = 0, size = -1, inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    FileIdentity onDisk() const;

    mutable std::mutex lock_;
    std::unique_ptr<QSettings> settings_;
    mutable FileIdentity known_;
};
