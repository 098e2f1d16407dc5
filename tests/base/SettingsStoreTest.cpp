/*
 * Checks that settings written through one store reach the ini file and are read back from it, by
 * the same instance, by a later one or after an edit from outside. Tests that touch a file put it
 * in a temporary directory of their own, so no user's settings are read or changed. The file
 * itself is also opened, or written with plain QSettings, to pin down the stored format. The last
 * test changes the environment of the whole process and puts it back at its end.
 */
#include "base/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

TEST(SettingsStore, FreshAccountReadsFalseAndNone) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("nested/settings.ini")));
    for (const char* key : {SettingsKeys::syncTelemetry, SettingsKeys::setupGuideDismissed,
                            SettingsKeys::loginItemAutoRegistered}) {
        EXPECT_FALSE(store.readBool(QString::fromLatin1(key))) << key;
    }
    for (const char* key : {SettingsKeys::lastWatchRequestAt, SettingsKeys::vividuID,
                            SettingsKeys::vividuPassword}) {
        EXPECT_FALSE(store.readText(QString::fromLatin1(key))) << key;
        EXPECT_FALSE(store.readObject(QString::fromLatin1(key)).isValid()) << key;
    }
}

TEST(SettingsStore, ValuesPersistAcrossInstancesWithTheirTypes) {
    QTemporaryDir dir;
    // The "nested" directory does not exist yet, so the first write has to create it along with
    // the file.
    const QString path = dir.filePath(QStringLiteral("nested/settings.ini"));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1760000000123, Qt::UTC);
    {
        // This store is gone before the next one opens, so what is read below can only come from
        // the file.
        SettingsStore store(path);
        store.writeBool(QString::fromLatin1(SettingsKeys::setupGuideDismissed), true);
        store.writeText(QString::fromLatin1(SettingsKeys::vividuID), QStringLiteral("abc"));
        store.writeText(QString::fromLatin1(SettingsKeys::vividuPassword), QStringLiteral("old"));
        store.writeDate(QString::fromLatin1(SettingsKeys::lastWatchRequestAt), when);
        // Removed after it was written: the next instance must find no text at all, neither "old"
        // nor an empty one.
        store.remove(QString::fromLatin1(SettingsKeys::vividuPassword));
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    SettingsStore next(path);
    EXPECT_TRUE(next.readBool(QString::fromLatin1(SettingsKeys::setupGuideDismissed)));
    EXPECT_EQ(next.readText(QString::fromLatin1(SettingsKeys::vividuID)), QStringLiteral("abc"));
    EXPECT_FALSE(next.readText(QString::fromLatin1(SettingsKeys::vividuPassword)));
    EXPECT_EQ(next.readDate(QString::fromLatin1(SettingsKeys::lastWatchRequestAt)), when);
    EXPECT_FALSE(next.readDate(QString::fromLatin1(SettingsKeys::vividuID))) << "a text that is no date";
    // A moment is stored as text people can read, not as a binary blob.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("lastWatchRequestAt=2025-10-09T08:53:20.123Z"));
}

// What an older version wrote (Qt's @Variant of a QDateTime) still reads as the same moment.
TEST(SettingsStore, AMomentStoredTheOldWayStillReads) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1760000000123, Qt::UTC);
    {
        // QSettings writes its pending changes when it is destroyed, so the block has to end
        // before the store opens the file.
        QSettings old(path, QSettings::IniFormat);
        old.setValue(QString::fromLatin1(SettingsKeys::lastWatchRequestAt), when);
    }
    SettingsStore store(path);
    EXPECT_EQ(store.readDate(QString::fromLatin1(SettingsKeys::lastWatchRequestAt)), when);
}

TEST(SettingsStore, AnEditOfTheFileWhileRunningIsSeenAtTheNextRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    SettingsStore store(path);
    store.writeText(SettingsKeys::relayHost, "relay.example");
    // Read once before the edits, so a store that held on to this first answer would fail below.
    EXPECT_FALSE(store.readBool(SettingsKeys::syncTelemetry));
    const auto editFile = [&](const QByteArray& text) {
        QThread::msleep(20); // a person's edit comes later than the bridge's own write
        QFile file(path);
        // A failed ASSERT returns from this lambda only; the test itself goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    editFile("[General]\nrelayHost=relay.example\nsyncTelemetry=1\n");
    EXPECT_TRUE(store.readBool(SettingsKeys::syncTelemetry)) << "switched on from outside";
    // Swapping 1 for 0 keeps the length, so the change cannot be noticed by file size.
    editFile("[General]\nrelayHost=relay.example\nsyncTelemetry=0\n"); // the same size
    EXPECT_FALSE(store.readBool(SettingsKeys::syncTelemetry)) << "switched off again";
    // A write of the bridge's keeps what was edited.
    editFile("[General]\nrelayHost=relay.example\nsyncTelemetry=true\n");
    store.writeText(SettingsKeys::vividuID, "id");
    // A fresh store shows what is on disk, not what the first one remembers. It also covers "true"
    // as a spelling beside the 1 used above.
    EXPECT_TRUE(SettingsStore(path).readBool(SettingsKeys::syncTelemetry));
    EXPECT_EQ(store.readText(SettingsKeys::relayHost), "relay.example");
}

TEST(SettingsStore, DefaultPathFollowsXdgConfigHomeThenHome) {
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    EXPECT_EQ(SettingsStore::defaultPath(), QStringLiteral("/tmp/xdg-test/orvella-vividu/settings.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", "/tmp/home-test");
    // EXPECT rather than ASSERT, so a mismatch still reaches the lines that restore the
    // environment.
    EXPECT_EQ(SettingsStore::defaultPath(),
              QStringLiteral("/tmp/home-test/.config/orvella-vividu/settings.ini"));
    qputenv("HOME", oldHome);
    // The variable is already unset here, so only an earlier value needs putting back.
    if (!oldXdg.isEmpty()) {
        qputenv("XDG_CONFIG_HOME", oldXdg);
    }
}

} // namespace
