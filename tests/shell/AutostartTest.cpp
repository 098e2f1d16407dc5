/*
 * Drives Autostart through turning on, turning off, failing to write and reading back an entry
 * changed from outside. A temporary folder holds both the settings and the autostart entry, so the
 * tests leave the user's own login items alone. What is written is judged twice: by the status
 * Autostart reads back and by the external desktop-file-validate, which must be installed for the
 * tests that run it.
 */
#include "shell/Autostart.h"
#include "support/ChildProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Login {
    // Has to stay the first member: the settings' path is built from it, and members are
    // initialised in the order they are declared.
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    Autostart::Environment environment(const QString& folder = QString()) {
        // /bin/true stands for the program because it exists; an entry that names a missing
        // program reads as notFound, not as enabled.
        return {settings, folder.isEmpty() ? dir.filePath("autostart") : folder, "/bin/true"};
    }
};

// Off until the user turns it on; the entry written then is one the desktop accepts.
TEST(Autostart, OffUntilTurnedOnAndTheEntryIsValid) {
    Login l;
    Autostart item(l.environment());
    EXPECT_EQ(item.status(), AutostartStatus::notRegistered);
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    item.setEnabled(true);
    EXPECT_EQ(item.status(), AutostartStatus::enabled);
    EXPECT_FALSE(item.error());
    const auto validated = ChildProgram::run("desktop-file-validate", {item.entryPath()}, 10000);
    ASSERT_TRUE(validated);
    EXPECT_EQ(validated->second, 0) << validated->first.toStdString();

    item.setEnabled(false); // the user turns it off
    EXPECT_EQ(item.status(), AutostartStatus::notRegistered);
    // A second object on the same settings and folder knows nothing of the first, so its answer
    // comes from what was stored.
    EXPECT_EQ(Autostart(l.environment()).status(), AutostartStatus::notRegistered) << "and it stays off";
}

TEST(Autostart, ProgramPathsWithSpecialCharactersReadBackAsEnabled) {
    for (const char* name : {"with space", "with,comma", "with\"quote", "with\\backslash", "all of $ ` , \" \\"}) {
        Login l;
        const QString folder = l.dir.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(folder)) << name;
        const QString program = folder + "/orvella-vividu";
        // A real program has to lie at the odd path. If the escaping didn't survive the way out
        // and back, the path read from the entry would name no file and the status would not be
        // enabled.
        ASSERT_TRUE(QFile::copy("/bin/true", program)) << name;
        Autostart item({l.settings, l.dir.filePath("autostart"), program});
        item.setEnabled(true);
        EXPECT_EQ(item.status(), AutostartStatus::enabled) << name;
        const auto validated = ChildProgram::run("desktop-file-validate", {item.entryPath()}, 10000);
        ASSERT_TRUE(validated) << name;
        EXPECT_EQ(validated->second, 0) << name << ": " << validated->first.toStdString();
        // Written with the desktop entry format's two levels of escaping: quoting, then the string escape.
        if (QString::fromUtf8(name) == "with\"quote") {
            QFile entry(item.entryPath());
            ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
            // A quote in the path becomes two backslashes and a quote in the file: quoting turns "
            // into \", then the string escape doubles the backslash. The replacement literal above
            // spells those three characters.
            EXPECT_TRUE(entry.readAll().contains("\nExec=\"" + folder.toUtf8().replace("\"", "\\\\\"") + "/orvella-vividu\"\n"));
        }
    }
}

TEST(Autostart, FailuresAndTheirTexts) {
    Login l;
    // A plain file where a parent folder is needed: no folder can be created below it, not even by
    // root, so the failure doesn't depend on who runs the test.
    QFile blocker(l.dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Autostart item(l.environment(l.dir.filePath("not-a-folder/autostart")));
    item.setEnabled(true);
    ASSERT_TRUE(item.error());
    EXPECT_TRUE(item.error()->startsWith("Start at login failed: ")) << item.error()->toStdString();

    Autostart working(l.environment());
    working.setEnabled(true);
    EXPECT_FALSE(working.error()) << "a success clears the error";
    EXPECT_EQ(working.status(), AutostartStatus::enabled);
}

TEST(Autostart, StatesReadFromTheEntry) {
    Login l;
    Autostart item(l.environment());
    item.setEnabled(true);
    QFile entry(item.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::Append));
    // The file stays in place and still names a valid program, so only this key can account for
    // turnedOff. The entry is changed behind the object's back, hence the refresh() before the
    // status is read.
    entry.write("Hidden=true\n");
    entry.close();
    item.refresh();
    EXPECT_EQ(item.status(), AutostartStatus::turnedOff);
    // Truncating drops the Hidden line as well, so the missing program is the only thing left to
    // report.
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(Autostart::entryText("/nonexistent/orvella-vividu").toUtf8());
    entry.close();
    item.refresh();
    EXPECT_EQ(item.status(), AutostartStatus::notFound);
}

} // namespace
