#include "library/sources/folder/FolderScanCache.h"
#include "library/sources/folder/MusicFolderReader.h"
#include "support/AudioFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Replaces a file's bytes by others of the same size and gives it back its modification time: a
// reader that trusts size and time sees the old file, one that opens it sees no tags at all.
void swapContentKeepingSizeAndTime(const QString& path) {
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(static_cast<qsizetype>(before.st_size), 'z'));
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

std::map<std::string, std::string> titles(const SourceLibrary& library) {
    std::map<std::string, std::string> byFile;
    for (const SourceSong& item : library.songs) {
        byFile[item.location->substr(item.location->rfind('/') + 1)] = item.title;
    }
    return byFile;
}

TEST(FolderScanCache, OnlyNewAndChangedFilesAreOpenedAgainInMemoryAndAfterARestart) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Music");
    writeWav(root + "/a.wav", 300, "Song A", "Artist", "Album", "Album Artist", 3, 2);
    tagGenreAndYear(root + "/a.wav", "Jazz", 1959);
    writeWav(root + "/b.wav", 300, "Song B");
    const QString disk = dir.filePath("cache/music-folder.cache");
    FolderScanCache cache(disk);
    auto first = MusicFolderReader::read(root, &cache);
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(first));
    EXPECT_TRUE(QFile::exists(disk));

    swapContentKeepingSizeAndTime(root + "/a.wav");
    writeWav(root + "/b.wav", 400, "Song B, longer"); // changed: size and time
    writeWav(root + "/c.wav", 300, "Song C");         // new
    const std::map<std::string, std::string> expected = {
        {"a.wav", "Song A"}, {"b.wav", "Song B, longer"}, {"c.wav", "Song C"}};
    auto second = MusicFolderReader::read(root, &cache);
    EXPECT_EQ(titles(std::get<SourceLibrary>(second)), expected);
    EXPECT_EQ(std::get<SourceLibrary>(second).songs[0].artistName, std::optional<std::string>("Artist"));

    // A new start: the facts come from the disk.
    FolderScanCache restarted(disk);
    auto third = MusicFolderReader::read(root, &restarted);
    EXPECT_EQ(titles(std::get<SourceLibrary>(third)), expected);
    // Every fact of a song comes back from the disk as its tags gave it.
    const SourceSong& a = std::get<SourceLibrary>(first).songs[0];
    EXPECT_EQ(a.genre, std::optional<std::string>("Jazz"));
    EXPECT_EQ(a.year, 1959);
    EXPECT_EQ(a.discNumber, 2);
    EXPECT_GT(a.addedAt, 0);
    EXPECT_EQ(std::get<SourceLibrary>(third).songs[0], a);

    // Without the cache every file is opened: the swapped one has no tags left.
    auto fresh = MusicFolderReader::read(root);
    EXPECT_EQ(titles(std::get<SourceLibrary>(fresh))["a.wav"], "");
}

TEST(FolderScanCache, CorruptOrForeignFilesAreIgnoredAndReplaced) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Music");
    writeWav(root + "/a.wav", 300, "Song A");
    FolderScanCache::Map facts;
    auto songA = std::make_shared<FolderScanCache::Facts>();
    songA->item.title = "Song A";
    facts.emplace_back("a.wav", songA);
    const QByteArray good = FolderScanCache::serialize(root, facts);
    ASSERT_TRUE(FolderScanCache::parse(good, root));
    // The first entry's path length: right after the header, the folder and the count.
    const qsizetype lengthAt = QByteArray("OrvellaVividu folder scan 4\n").size() + 8 + root.toUtf8().size() + 8;
    const std::pair<const char*, QByteArray> broken[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() - 3)},
        {"trailing bytes", good + "x"},
        {"another folder's", FolderScanCache::serialize(dir.filePath("Other"), facts)},
        {"not ours", QByteArray("<?xml version=\"1.0\"?><plist/>")},
        {"a huge length", good.left(lengthAt) + QByteArray(8, '\x7f') + good.mid(lengthAt + 8)},
    };
    for (const auto& [name, bytes] : broken) {
        EXPECT_FALSE(FolderScanCache::parse(bytes, root)) << name;
        const QString disk = dir.filePath(QString("cache-%1").arg(name));
        writeText(disk, bytes);
        FolderScanCache cache(disk);
        EXPECT_TRUE(cache.previous(root)->empty()) << name;
        auto read = MusicFolderReader::read(root, &cache);
        ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read)) << name;
        QFile rewritten(disk);
        ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
        const auto parsed = FolderScanCache::parse(rewritten.readAll(), root);
        ASSERT_TRUE(parsed) << name;
        ASSERT_EQ(parsed->size(), 1u) << name;
        EXPECT_EQ(parsed->front().first, "a.wav") << name;
        EXPECT_EQ(parsed->front().second->item.title, "Song A") << name;
    }
}

} // namespace
