#include "convert/Converter.h"
#include "library/LibraryLoad.h"
#include "library/MusicFolderReader.h"
#include "library/TrackRules.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Conversions : public ::testing::Test {
protected:
    void SetUp() override {
        settings->writeText(SettingsKeys::libraryPath, music());
        options.renewalGap = std::chrono::milliseconds(0);
        options.renewalInterval = std::chrono::milliseconds(200);
    }
    QString music() const { return dir.filePath("Music"); }
    QString cacheFolder() const { return dir.filePath("cache/converted"); }
    std::string id(const QString& relative) const {
        return TrackRules::identifier(MusicFolderReader::persistentID(relative));
    }

    SnapshotRef load() {
        LibraryLoadResult result = LibraryLoad::run(LibrarySource(*settings), {ConvertedCache(cacheFolder()), nullptr, nullptr});
        return std::get<SnapshotRef>(result);
    }

    std::unique_ptr<Converter> converter() {
        return std::make_unique<Converter>(ConvertedCache(cacheFolder()), settings,
                                           [this](const QString& line) { logged << line; }, options);
    }

    // Converts what the library has waiting, renewing the snapshot whenever the converter asks,
    // as the bridge does; returns the last snapshot.
    SnapshotRef convertAll(Converter& conversions, int* renewals = nullptr) {
        SnapshotRef snapshot = load();
        QObject::connect(&conversions, &Converter::renewalWanted, &conversions, [&] {
            snapshot = load();
            conversions.setSnapshot(snapshot);
            if (renewals) {
                ++*renewals;
            }
        });
        conversions.setSnapshot(snapshot);
        EXPECT_TRUE(waitUntil([&] { return !conversions.progress().running && !snapshot->conversions; }, 60000));
        QObject::disconnect(&conversions, &Converter::renewalWanted, &conversions, nullptr);
        return snapshot;
    }

    QStringList cacheEntries() const {
        return QDir(cacheFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    Converter::Options options;
    QStringList logged;
};

TEST_F(Conversions, SongsOfThePlaylistsBecomeM4aCopiesAndBrokenOnesAreCountedOnce) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 2, "Flac Song"));
    ASSERT_TRUE(writeEncoded(music() + "/b.ogg", 1.5, "Ogg Song"));
    ASSERT_TRUE(writeEncoded(music() + "/c.opus", 1.2, "Opus Song"));
    ASSERT_TRUE(writeEncoded(music() + "/lonely.flac", 1));
    writeWav(music() + "/d.wav", 500, "Wav Song");
    writeText(music() + "/broken.flac", QByteArray("fLaC") + QByteArray(4000, '\x5a'));
    writeText(music() + "/Mixed.m3u", "a.flac\nd.wav\nb.ogg\nbroken.flac\na.flac\n");
    writeText(music() + "/Small.m3u", "c.opus\n");

    const SnapshotRef before = load();
    ASSERT_TRUE(before->conversions);
    std::vector<std::string> order;
    for (const ConversionJob& job : before->conversions->jobs) {
        order.push_back(job.source.substr(job.source.rfind('/') + 1));
    }
    // The playlist nearest to complete first, then playlist order, each song once; a song no
    // playlist holds is not converted.
    EXPECT_EQ(order, (std::vector<std::string>{"c.opus", "a.flac", "b.ogg", "broken.flac"}));
    EXPECT_EQ(before->waitingCount, 4);
    EXPECT_EQ(before->excludedCount, 5); // the four waiting and the lonely one
    EXPECT_EQ(before->playlists.size(), 1u); // Mixed, with its WAV song only

    auto conversions = converter();
    const SnapshotRef after = convertAll(*conversions);
    EXPECT_EQ(conversions->progress().done, 3);
    EXPECT_EQ(conversions->progress().failed, 1);
    EXPECT_EQ(conversions->progress().total, 4);

    EXPECT_EQ(after->waitingCount, 0);
    EXPECT_EQ(after->unconvertibleCount, 1);
    EXPECT_EQ(after->excludedCount, 2); // the broken one and the lonely one
    ASSERT_EQ(after->playlists.size(), 2u);
    const VividuPlaylist* mixed = after->findPlaylist(after->playlists[0].name == "Mixed" ? after->playlists[0].id
                                                                                           : after->playlists[1].id);
    ASSERT_EQ(mixed->tracks.size(), 4u);
    EXPECT_EQ(mixed->tracks[0]->id, id("a.flac")); // the source's identity
    EXPECT_EQ(mixed->tracks[1]->id, id("d.wav"));
    EXPECT_EQ(mixed->tracks[2]->id, id("b.ogg"));
    EXPECT_EQ(mixed->tracks[3]->id, id("a.flac"));
    const TrackRef flac = after->findTrack(id("a.flac"));
    EXPECT_TRUE(flac->converted);
    EXPECT_EQ(flac->suffix, "m4a");
    EXPECT_EQ(flac->title, "Flac Song");
    EXPECT_EQ(flac->durationSeconds, 2);
    EXPECT_TRUE(QString::fromStdString(flac->location).startsWith(cacheFolder() + "/"));
    EXPECT_EQ(flac->sizeBytes, QFileInfo(QString::fromStdString(flac->location)).size());
    EXPECT_FALSE(after->findTrack(id("d.wav"))->converted);

    EXPECT_EQ(logged.filter("could not convert").size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged.filter("could not convert").value(0).contains(music() + "/broken.flac"));
    EXPECT_EQ(cacheEntries().filter(".m4a").size(), 3);
    EXPECT_EQ(cacheEntries().filter(".partial").size(), 0);

    // The next start converts nothing again, the broken song included, until its file changes.
    logged.clear();
    auto again = converter();
    const SnapshotRef restarted = load();
    EXPECT_FALSE(restarted->conversions);
    again->setSnapshot(restarted);
    EXPECT_FALSE(again->progress().running);
    EXPECT_EQ(again->progress().total, 0);
    writeText(music() + "/broken.flac", QByteArray("fLaC") + QByteArray(5000, '\x5a'));
    const SnapshotRef changed = load();
    ASSERT_TRUE(changed->conversions);
    EXPECT_EQ(changed->conversions->jobs.size(), 1u);
}

TEST_F(Conversions, StoppingLeavesNoPartialFileAndStaleOnesAreRemovedAtStart) {
    ASSERT_TRUE(writeEncoded(music() + "/long.flac", 240));
    writeText(music() + "/List.m3u", "long.flac\n");
    QDir().mkpath(cacheFolder());
    const std::string key(32, 'a');
    ConvertedCache cache(cacheFolder());
    writeText(QString::fromStdString(cache.partialPath(key, 999999999)), "left by a bridge that was killed");
    writeText(QString::fromStdString(cache.partialPath(key, 1)), "written by a process still running");
    {
        auto conversions = converter();
        EXPECT_EQ(cacheEntries(), QStringList{QString::fromStdString(key) + ".partial-1"});
        conversions->setSnapshot(load());
        ASSERT_TRUE(conversions->progress().running);
        ASSERT_TRUE(waitUntil([&] { return cacheEntries().filter(QString(".partial-%1").arg(::getpid())).size() == 1; }));
    }
    EXPECT_EQ(cacheEntries(), QStringList{QString::fromStdString(key) + ".partial-1"});
}

// The state letter of a process in /proc ("R", "S", "T" for stopped, ...).
char processState(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return '?';
    }
    const QByteArray text = stat.readAll();
    return text.at(text.lastIndexOf(')') + 2);
}

TEST_F(Conversions, ATransferToTheWatchHoldsConversionsUntilItEnds) {
    ASSERT_TRUE(writeEncoded(music() + "/long.flac", 120));
    ASSERT_TRUE(writeEncoded(music() + "/short.flac", 1));
    writeText(music() + "/List.m3u", "long.flac\nshort.flac\n");
    options.parallel = 1;
    auto conversions = converter();
    conversions->setSnapshot(load());
    ASSERT_TRUE(conversions->progress().running);
    const QList<QProcess*> running = conversions->findChildren<QProcess*>();
    ASSERT_EQ(running.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return running[0]->processId() > 0; }));
    const qint64 pid = running[0]->processId();

    conversions->setTransferring(true);
    EXPECT_TRUE(waitUntil([&] { return processState(pid) == 'T'; })) << processState(pid);
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(processState(pid), 'T');
    EXPECT_EQ(conversions->progress().done, 0);

    conversions->setTransferring(false);
    EXPECT_NE(processState(pid), 'T');
    EXPECT_TRUE(waitUntil([&] { return conversions->progress().done == 2; }, 60000));
}

// A copy in the cache, as the converter leaves it, last streamed `age` seconds ago.
std::string plantCopy(const ConvertedCache& cache, char name, int64_t bytes, int age) {
    const std::string path = cache.readyPath(std::string(32, name));
    writeText(QString::fromStdString(path), QByteArray(static_cast<qsizetype>(bytes), 'x'));
    timespec times[2] = {{::time(nullptr) - age, 0}, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
}

TEST_F(Conversions, PastTheLimitUnusedCopiesGoFirstThenTheLeastRecentlyStreamedButNeverOneBeingStreamed) {
    QDir().mkpath(cacheFolder());
    ConvertedCache cache(cacheFolder());
    const std::string unusedNew = plantCopy(cache, 'a', 1000, 10);
    const std::string unusedOld = plantCopy(cache, 'b', 1000, 5000);
    const std::string usedOldest = plantCopy(cache, 'c', 1000, 9000);
    const std::string usedOld = plantCopy(cache, 'd', 1000, 8000);
    const std::string usedNew = plantCopy(cache, 'e', 1000, 1);
    auto snapshot = std::make_shared<LibrarySnapshot>();
    VividuPlaylist playlist{"p1", "Playlist", {}};
    for (const std::string& path : {usedOldest, usedOld, usedNew}) {
        auto track = std::make_shared<VividuTrack>();
        track->id = path;
        track->location = path;
        track->converted = true;
        playlist.tracks.push_back(track);
    }
    snapshot->playlists.push_back(playlist);

    // The oldest copy in use is being streamed: the streamer holds a shared lock on it.
    const int streaming = ::open(usedOldest.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(streaming, LOCK_SH), 0);

    settings->writeText(SettingsKeys::convertCacheLimit, "2500");
    auto conversions = converter();
    int renewals = 0;
    QObject::connect(conversions.get(), &Converter::renewalWanted, [&] { ++renewals; });
    conversions->setSnapshot(snapshot);
    auto exists = [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; };
    EXPECT_FALSE(exists(unusedNew));
    EXPECT_FALSE(exists(unusedOld));
    EXPECT_TRUE(exists(usedOldest));
    EXPECT_FALSE(exists(usedOld));
    EXPECT_TRUE(exists(usedNew));
    // A copy the snapshot offered is gone: a new snapshot is asked for.
    EXPECT_TRUE(waitUntil([&] { return renewals == 1; }));
    ::close(streaming);
}

TEST_F(Conversions, WithoutFfmpegSongsWaitAndNothingIsMarkedAsFailed) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 1));
    writeText(music() + "/List.m3u", "a.flac\n");
    options.program = dir.filePath("no-such-ffmpeg");
    auto conversions = converter();
    conversions->setSnapshot(load());
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().problem.has_value(); }));
    EXPECT_TRUE(conversions->progress().problem->contains("install the ffmpeg package"));
    EXPECT_EQ(logged.filter("did not start").size(), 1);
    EXPECT_EQ(load()->waitingCount, 1);
    EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST(ConverterArguments, PathsStayPathsAndTagsAreKept) {
    ConversionJob job{"k", "/music/-i weird;name.flac", "Title=With Equals", std::string("Artist"), std::nullopt, 1000};
    const QStringList args = Converter::arguments(job, "/cache/k.partial-1", 192);
    EXPECT_TRUE(args.contains("file:/music/-i weird;name.flac"));
    EXPECT_EQ(args.last(), "file:/cache/k.partial-1");
    EXPECT_TRUE(args.contains("title=Title=With Equals"));
    EXPECT_TRUE(args.contains("artist=Artist"));
    EXPECT_FALSE(args.join(' ').contains("album="));
    EXPECT_EQ(args.at(args.indexOf("-b:a") + 1), "192k");
    EXPECT_EQ(args.at(args.indexOf("-c:a") + 1), "aac");
}

} // namespace
