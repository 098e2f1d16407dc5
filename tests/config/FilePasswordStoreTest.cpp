/*
 * Tests the password store that keeps each item as a file in a private folder. A save answers with
 * an optional error, so a false result means success; a read answers with either an error or an
 * optional text, where no text means no item. The tests look at the files directly as well, for
 * permissions, leftovers and damaged content.
 */
#include "config/FilePasswordStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// std::get throws when the result holds an error, so a failed read cannot pass for an absent item.
std::optional<QString> text(const PasswordStore::ReadResult& result) {
    return std::get<std::optional<QString>>(result);
}

mode_t modeOf(const QString& path) {
    // Zeroed first, so a path that does not exist gives mode 0, which matches neither expected
    // value.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST(FilePasswordStore, KeepsItemsPrivateAndNeverOverwrites) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("data/orvella-vividu/secrets");
    FilePasswordStore store(folder);
    EXPECT_EQ(text(store.read("svc/x", "me")), std::nullopt);

    EXPECT_FALSE(store.save("first pässword", "svc/x", "me"));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(store.itemPath("svc/x", "me")), 0600u);
    EXPECT_TRUE(store.itemPath("svc/x", "me").startsWith(folder + "/")) << "names stay inside";

    const std::optional<PasswordStoreError> again = store.save("second", "svc/x", "me");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->description(), "an item already exists");
    // A second instance on the same folder has to find the first text, so the refused save changed
    // nothing on disk.
    FilePasswordStore reopened(folder);
    EXPECT_EQ(text(reopened.read("svc/x", "me")), QString("first pässword"));
    EXPECT_EQ(text(reopened.read("svc/x", "other")), std::nullopt);
}

TEST(FilePasswordStore, InterruptedWriteLeavesNoItem) {
    QTemporaryDir dir;
    FilePasswordStore store(dir.filePath("secrets"));
    ASSERT_FALSE(store.save("x", "warmup", "a")); // creates the folder
    // A crash after writing the temporary file and before linking it leaves only the temporary.
    QFile leftover(dir.filePath("secrets/.pending-abc123"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();
    EXPECT_EQ(text(store.read("svc", "me")), std::nullopt);
    EXPECT_FALSE(store.save("whole", "svc", "me"));
    EXPECT_EQ(text(store.read("svc", "me")), QString("whole"));
    const QStringList names = QDir(dir.filePath("secrets")).entryList(QDir::Files | QDir::Hidden);
    // A save that left its own temporary file behind would bring the count to four.
    EXPECT_EQ(names.size(), 3) << names.join(',').toStdString(); // two items and the old leftover
}

TEST(FilePasswordStore, NonTextItemReadsAsNothingAndErrorsAreDescribed) {
    QTemporaryDir dir;
    FilePasswordStore store(dir.filePath("secrets"));
    ASSERT_FALSE(store.save("x", "svc", "me"));
    QFile item(store.itemPath("svc", "me"));
    ASSERT_TRUE(item.open(QIODevice::WriteOnly | QIODevice::Truncate));
    item.write("\xff\xfe\x80");
    item.close();
    EXPECT_EQ(text(store.read("svc", "me")), std::nullopt);

    // A plain file stands where a folder is needed, so each path below it fails with "Not a
    // directory", even for root, whom permission bits would not stop.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FilePasswordStore broken(dir.filePath("file/secrets"));
    const std::optional<PasswordStoreError> failure = broken.save("x", "svc", "me");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(), "Not a directory");
    const PasswordStore::ReadResult read = broken.read("svc", "me");
    ASSERT_TRUE(std::holds_alternative<PasswordStoreError>(read));
    EXPECT_EQ(std::get<PasswordStoreError>(read).description(), "Not a directory");
}

} // namespace
