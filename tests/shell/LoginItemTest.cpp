/*
 * Runs LoginItem on a temporary folder instead of the user's real autostart folder; settings,
 * folder and program path are all passed in. Enabling writes a desktop entry, and the status is
 * derived from that entry and from whether its program exists. A flag in the settings records the
 * first automatic attempt, so it happens once. After an outside change to the entry, refresh()
 * comes before status(). The desktop-file-validate tool has to be installed.
 */
#include "shell/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// dir has to stay the first member: the initializer of settings uses its path, and the folder must
// outlive the store that keeps its file there.
struct Login {
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    // The autostart folder is not created here, so LoginItem has to make it. /bin/true stands for
    // the program because the path must exist for the status to be enabled.
    LoginItem::Environment environment(const QString& folder = QString()) {
        return {settings, folder.isEmpty() ? dir.filePath("autostart") : folder, "/bin/true"};
    }
};

TEST(LoginItem, FirstLaunchRegistersOnceAndTheEntryIsValid) {
    Login l;
    LoginItem item(l.environment());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    item.registerOnFirstLaunch();
    EXPECT_TRUE(l.settings->readBool(SettingsKeys::loginItemAutoRegistered));
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    EXPECT_FALSE(item.error());
    QProcess validate;
    // An independent check of the format: reading the entry back with LoginItem alone would miss a
    // mistake made alike in writing and reading.
    validate.start("desktop-file-validate", {item.entryPath()});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

    item.setEnabled(false); // the user turns it off
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    // A new item on the same settings acts as the next start of the program. The stored flag, not
    // the missing entry, decides that nothing is registered.
    LoginItem nextLaunch(l.environment());
    nextLaunch.registerOnFirstLaunch();
    EXPECT_EQ(nextLaunch.status(), LoginItemStatus::notRegistered) << "no second automatic attempt";
}

TEST(LoginItem, ProgramPathsWithSpecialCharactersReadBackAsEnabled) {
    // These characters have a meaning in an Exec line or in the escaping around it. The last name
    // combines several and ends in a backslash, right before the path separator.
    for (const char* name : {"with space", "with,comma", "with\"quote", "with\\backslash", "all of $ ` , \" \\"}) {
        Login l;
        const QString folder = l.dir.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(folder)) << name;
        const QString program = folder + "/orvella-vividu";
        // A real file at the exact path makes the check strict: if the path were read back with
        // one character wrong, no program would be found there and the status would not be
        // enabled.
        ASSERT_TRUE(QFile::copy("/bin/true", program)) << name;
        LoginItem item({l.settings, l.dir.filePath("autostart"), program});
        item.setEnabled(true);
        EXPECT_EQ(item.status(), LoginItemStatus::enabled) << name;
        QProcess validate;
        validate.start("desktop-file-validate", {item.entryPath()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << name << ": " << validate.readAll().toStdString();
        // Written with the desktop entry format's two levels of escaping: quoting, then the string escape.
        if (QString::fromUtf8(name) == "with\"quote") {
            QFile entry(item.entryPath());
            ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
            // Quoting turns the quote mark into \" and the string escape then doubles the
            // backslash, so with"quote is stored as with\\"quote.
            EXPECT_TRUE(entry.readAll().contains("\nExec=\"" + folder.toUtf8().replace("\"", "\\\\\"") + "/orvella-vividu\"\n"));
        }
    }
}

TEST(LoginItem, FailuresAndTheirTexts) {
    Login l;
    // A regular file stands where the parent folder should be, so creating the autostart folder
    // fails whatever the user's permissions are, even for root.
    QFile blocker(l.dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LoginItem item(l.environment(l.dir.filePath("not-a-folder/autostart")));
    item.registerOnFirstLaunch();
    EXPECT_TRUE(l.settings->readBool(SettingsKeys::loginItemAutoRegistered)) << "set even when it fails";
    ASSERT_TRUE(item.error());
    EXPECT_TRUE(item.error()->startsWith("Could not enable Start at login: ")) << item.error()->toStdString();
    // The same failure reads differently when the user asked for it: the automatic attempt and the
    // manual switch have their own opening words.
    item.setEnabled(true);
    EXPECT_TRUE(item.error()->startsWith("Start at login failed: "));

    LoginItem working(l.environment());
    working.setEnabled(true);
    EXPECT_FALSE(working.error()) << "a success clears the error";
    EXPECT_EQ(working.status(), LoginItemStatus::enabled);
}

TEST(LoginItem, StatesReadFromTheEntry) {
    Login l;
    LoginItem item(l.environment());
    item.setEnabled(true);
    QFile entry(item.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::Append));
    // The format's own way to mark an entry as switched off. The file is still there with a valid
    // program, so the status is requiresApproval and not notRegistered.
    entry.write("Hidden=true\n");
    entry.close();
    item.refresh();
    EXPECT_EQ(item.status(), LoginItemStatus::requiresApproval);
    // Truncating drops the Hidden line as well, so the missing program is the one thing wrong with
    // the new entry.
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(LoginItem::entryText("/nonexistent/orvella-vividu").toUtf8());
    entry.close();
    item.refresh();
    EXPECT_EQ(item.status(), LoginItemStatus::notFound);
}

} // namespace
