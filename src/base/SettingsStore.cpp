/*
 * Keeps settings in an INI file and takes up changes made to that file from outside while the
 * program runs. Each read compares the file's identity with the last one seen and syncs QSettings
 * only when they differ. Each write or removal syncs at once and records the new identity. One
 * lock covers the check and the access together, so callers may not hold it already.
 */
#include "base/SettingsStore.h"

#include "base/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

// `onDisk()` asks `settings_` for the file name, so `settings_` has to be initialized before
// `known_`.
SettingsStore::SettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)), known_(onDisk()) {}

SettingsStore::FileIdentity SettingsStore::onDisk() const {
    struct stat info {};
    if (::stat(QFile::encodeName(settings_->fileName()).constData(), &info) != 0) {
        return {};
    }
    // The inode tells a file replaced by renaming another over it, even when size and time match.
    return {static_cast<long long>(info.st_mtim.tv_sec), static_cast<long long>(info.st_mtim.tv_nsec),
            static_cast<long long>(info.st_size), static_cast<long long>(info.st_ino)};
}

void SettingsStore::reloadIfChanged() const {
    const FileIdentity now = onDisk();
    if (now == known_) {
        return;
    }
    // Noted before the sync: a change landing between the two still differs at the next read and
    // is loaded then.
    known_ = now;
    settings_->sync(); // nothing of ours is unsaved: every write syncs at once
}

QString SettingsStore::defaultPath() {
    return XdgPaths::configHome() + QStringLiteral("/orvella-vividu/settings.ini");
}

bool SettingsStore::readBool(const QString& key) const {
    std::lock_guard guard(lock_);
    reloadIfChanged();
    const QVariant value = settings_->value(key);
    if (!value.isValid()) {
        return false;
    }
    // Written by us as a boolean; a hand-edited INI file holds the text "true" or "1".
    const QString text = value.toString().trimmed().toLower();
    // " TRUE " counts as true; "on" or "2" reads as false, like a missing key.
    return text == QLatin1String("true") || text == QLatin1String("1") ||
           text == QLatin1String("yes");
}

std::optional<QString> SettingsStore::readText(const QString& key) const {
    std::lock_guard guard(lock_);
    reloadIfChanged();
    const QVariant value = settings_->value(key);
    if (!value.isValid() || value.typeId() == QMetaType::QDateTime) {
        return std::nullopt;
    }
    return value.toString();
}

QVariant SettingsStore::readObject(const QString& key) const {
    std::lock_guard guard(lock_);
    reloadIfChanged();
    return settings_->value(key);
}

void SettingsStore::writeBool(const QString& key, bool value) { write(key, value); }
void SettingsStore::writeText(const QString& key, const QString& value) { write(key, value); }
void SettingsStore::writeDate(const QString& key, const QDateTime& value) {
    // Stored as UTC text: 14:00 at UTC+2 becomes 12:00:00.000Z.
    write(key, value.toUTC().toString(Qt::ISODateWithMs));
}

std::optional<QDateTime> SettingsStore::readDate(const QString& key) const {
    // Locking is left to `readObject`.
    const QVariant value = readObject(key);
    QDateTime when;
    if (value.typeId() == QMetaType::QDateTime) {
        when = value.toDateTime();
    } else if (value.typeId() == QMetaType::QString) {
        when = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    }
    return when.isValid() ? std::optional(when) : std::nullopt;
}

void SettingsStore::remove(const QString& key) {
    std::lock_guard guard(lock_);
    settings_->remove(key);
    settings_->sync();
    known_ = onDisk();
}

QString SettingsStore::filePath() const { return settings_->fileName(); }

void SettingsStore::write(const QString& key, const QVariant& value) {
    std::lock_guard guard(lock_);
    settings_->setValue(key, value);
    // Persist at once: the process may end by signal, and the next launch must see the value.
    settings_->sync();
    // Taken after the sync, so this write does not trigger a reload.
    known_ = onDisk();
}
