#include "convert/Converter.h"
#include "library/load/LibraryLoad.h"
#include "library/snapshot/TrackRules.h"
#include "library/snapshot/TrackStore.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
        return TrackRules::identifier(TrackRules::persistentID(relative));
    }

    // Each call reads the folders afresh. A load that ends in anything but a snapshot makes
    // std::get throw, which fails the test at that point.
    SnapshotRef load() {
        LibraryLoadResult result = LibraryLoad::run(LibrarySource(*settings), {ConvertedCache(cacheFolder()), nullptr, nullptr});
        return std::get<SnapshotRef>(result);
    }

    // The log callback writes to the fixture's list, so the converter must not outlive the
    // fixture; the tests hold it in a local variable.
    std::unique_ptr<Converter> converter() {
        return std::make_unique<Converter>(ConvertedCache(cacheFolder()), settings,
                                           [this](const QString& line) { logged << line; }, options);
    }

    // Converts what the library has waiting, renewing the snapshot whenever the converter asks,
    // as the bridge does; returns the last snapshot.
    SnapshotRef convertAll(Converter& conversions, int* renewals = nullptr) {
        SnapshotRef snapshot = load();
        // The handler holds references to this function's locals, which is why it is disconnected
        // before the return.
        QObject::connect(&conversions, &Converter::renewalWanted, &conversions, [&] {
            snapshot = load();
            conversions.setSnapshot(snapshot);
            if (renewals) {
                ++*renewals;
            }
        });
        conversions.setSnapshot(snapshot);
        // Both conditions are needed: the converter can be idle while the snapshot still dates
        // from before the last copy, and only a renewed one has no plan left. EXPECT is used
        // because ASSERT cannot return from a function that gives back a value.
        EXPECT_TRUE(waitUntil([&] { return !conversions.progress().running && !snapshot->conversions; }, 60000));
        QObject::disconnect(&conversions, &Converter::renewalWanted, &conversions, nullptr);
        return snapshot;
    }

    // A program at `path` that notes its arguments in `log`, then does `body` (a shell command).
    // Asked for its version, it answers as FFmpeg does, with `version` (none: the real FFmpeg's).
    QString script(const QString& name, const QString& body, const QString& version = QString()) {
        const QString path = dir.filePath(name);
        const QString answer = version.isEmpty() ? QStringLiteral("exec ffmpeg -version")
                                                 : "echo 'ffmpeg version " + version + " Copyright (c) the FFmpeg developers'; exit 0";
        writeText(path, ("#!/bin/sh\nif [ \"$1\" = -version ]; then " + answer + "; fi\necho \"$@\" >> '" +
                         dir.filePath(name + ".log") + "'\n" + body + "\n")
                            .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QStringList calls(const QString& name) const {
        QFile log(dir.filePath(name + ".log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }
    // The snapshot as loaded, with its first waiting song planned twice: two tracks that name one file.
    SnapshotRef withDuplicateJob() {
        auto snapshot = std::make_shared<LibrarySnapshot>(*load());
        auto plan = std::make_shared<ConversionPlan>(*snapshot->conversions);
        // Right after the first, so that two conversions at once would both take it.
        plan->jobs.insert(plan->jobs.begin() + 1, plan->jobs.front());
        for (std::vector<uint32_t>& indexes : plan->playlists) {
            for (uint32_t& index : indexes) {
                index += index >= 1 ? 1 : 0;
            }
        }
        plan->playlists.push_back({1});
        snapshot->conversions = plan;
        return snapshot;
    }
    bool waitIdle(Converter& conversions, int ms = 60000) {
        return waitUntil([&] { return !conversions.progress().running; }, ms);
    }

    // Sorted by name, so that whole lists can be compared; a cache folder that does not exist
    // gives an empty list.
    QStringList cacheEntries() const {
        return QDir(cacheFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Declared before the settings because their file path is built from it; members are
    // initialized in this order and destroyed in reverse.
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
    EXPECT_EQ(before->playlistsConverting, 2) << "Mixed and Small have songs waiting";
    EXPECT_EQ(before->playlistsHeldBack, 1) << "Small, none of whose songs is ready yet";
    EXPECT_FALSE(before->playlistsAreAlbums);

    auto conversions = converter();
    const SnapshotRef after = convertAll(*conversions);
    EXPECT_EQ(conversions->progress().done, 3);
    EXPECT_EQ(conversions->progress().failed, 1);
    EXPECT_EQ(conversions->progress().total, 4);

    EXPECT_EQ(after->waitingCount, 0);
    EXPECT_EQ(after->playlistsConverting, 0);
    EXPECT_EQ(after->playlistsHeldBack, 0);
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
    EXPECT_TRUE(QString::fromUtf8(flac->location.c_str()).startsWith(cacheFolder() + "/"));
    EXPECT_EQ(flac->sizeBytes, QFileInfo(QString::fromUtf8(flac->location.c_str())).size());
    EXPECT_EQ(flac->original, std::optional((music() + "/a.flac").toStdString())) << "what other clients' copies are made from";
    EXPECT_FALSE(after->findTrack(id("d.wav"))->converted);
    EXPECT_FALSE(after->findTrack(id("d.wav"))->original);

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

// The length of an audio file as ffprobe reads it, in seconds; -1 when it cannot.
double probedSeconds(const QString& path) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        return -1;
    }
    return probe.readAllStandardOutput().trimmed().toDouble();
}

// An album ripped as one file with a CUE sheet: each track a song of its own, cut from the file
// into a copy of just that track, the album's playlist in the sheet's order.
TEST_F(Conversions, TheTracksOfACueSheetAreSongsOfTheirOwnCutFromTheFile) {
    ASSERT_TRUE(writeEncoded(music() + "/Album/album.flac", 3, "The whole file"));
    // The sheet names the WAV the rip was before it was compressed; times in CD frames (1/75 s).
    writeText(music() + "/Album/album.cue", "PERFORMER \"The Band\"\nTITLE \"One File\"\n"
                                           "FILE \"album.wav\" WAVE\n"
                                           "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    PERFORMER \"Guest\"\n"
                                           "    INDEX 00 00:01:00\n    INDEX 01 00:01:30\n");
    auto conversions = converter();
    const SnapshotRef after = convertAll(*conversions);
    EXPECT_EQ(conversions->progress().done, 2);
    EXPECT_EQ(after->servableTrackCount, 2) << "the whole file is not a song beside its tracks";
    ASSERT_EQ(after->playlists.size(), 1u);
    const VividuPlaylist& album = after->playlists[0];
    EXPECT_EQ(album.name, "One File \u2014 The Band");
    ASSERT_EQ(album.tracks.size(), 2u);
    const TrackRef first = album.tracks[0];
    const TrackRef second = album.tracks[1];
    EXPECT_EQ(first->title, "First");
    EXPECT_EQ(second->title, "Second");
    EXPECT_EQ(second->artist, std::optional<std::string>("Guest"));
    EXPECT_EQ(first->album, std::optional<std::string>("One File"));
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->durationSeconds, 1);
    EXPECT_EQ(second->durationSeconds, 1);
    ASSERT_TRUE(first->converted && second->converted);
    EXPECT_TRUE(first->segment);
    EXPECT_EQ(first->ownFile(), first->location) << "the file is the whole album: a track is its copy";
    EXPECT_EQ(first->sourceFile(), (music() + "/Album/album.flac").toStdString()) << "its cover is found beside the album";
    EXPECT_NE(first->location, second->location);
    // 1.4 s and the remaining 1.6 s, within an AAC frame.
    EXPECT_NEAR(probedSeconds(QString::fromUtf8(first->location.c_str())), 1.4, 0.03);
    EXPECT_NEAR(probedSeconds(QString::fromUtf8(second->location.c_str())), 1.6, 0.03);
}

TEST_F(Conversions, StoppingLeavesNoPartialFileAndStaleOnesAreRemovedAtStart) {
    // Long enough that the conversion is still under way when the converter is destroyed below.
    ASSERT_TRUE(writeEncoded(music() + "/long.flac", 240));
    writeText(music() + "/List.m3u", "long.flac\n");
    QDir().mkpath(cacheFolder());
    const std::string key(32, 'a');
    ConvertedCache cache(cacheFolder());
    // A partial file's name ends in the id of the process that writes it. 999999999 is above the
    // highest id Linux gives out, so that writer is surely gone, while process 1 exists as long as
    // the system runs.
    writeText(QString::fromStdString(cache.partialPath(key, 999999999)), "left by a bridge that was killed");
    writeText(QString::fromStdString(cache.partialPath(key, 1)), "written by a process still running");
    {
        auto conversions = converter();
        // Read before any snapshot is set: the cleanup belongs to the construction of the
        // converter.
        EXPECT_EQ(cacheEntries(), QStringList{QString::fromStdString(key) + ".partial-1"});
        conversions->setSnapshot(load());
        ASSERT_TRUE(conversions->progress().running);
        // Waits until this process has a partial file of its own; otherwise the check after the
        // block could pass with nothing to remove.
        ASSERT_TRUE(waitUntil([&] { return cacheEntries().filter(QString(".partial-%1").arg(::getpid())).size() == 1; }));
    }
    // Leaving the block destroyed the converter in mid-conversion. Its partial file is gone, and
    // the one of process 1 is still left alone.
    EXPECT_EQ(cacheEntries(), QStringList{QString::fromStdString(key) + ".partial-1"});
}

// The state letter of a process in /proc ("R", "S", "T" for stopped, ...).
char processState(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    // A process that has ended has no such file; '?' differs from every real state letter.
    if (!stat.open(QIODevice::ReadOnly)) {
        return '?';
    }
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or a ')', so the state is
    // looked for after the last one: in "12 (a) b) S 1" that gives S.
    return text.at(text.lastIndexOf(')') + 2);
}

TEST_F(Conversions, ATransferToTheWatchHoldsConversionsUntilItEnds) {
    ASSERT_TRUE(writeEncoded(music() + "/long.flac", 120));
    ASSERT_TRUE(writeEncoded(music() + "/short.flac", 1));
    writeText(music() + "/List.m3u", "long.flac\nshort.flac\n");
    // With one conversion at a time there is exactly one process to watch, and short.flac has to
    // wait behind long.flac.
    options.parallel = 1;
    auto conversions = converter();
    conversions->setSnapshot(load());
    ASSERT_TRUE(conversions->progress().running);
    const QList<QProcess*> running = conversions->findChildren<QProcess*>();
    ASSERT_EQ(running.size(), 1);
    // QProcess reports id 0 until the program has started.
    ASSERT_TRUE(waitUntil([&] { return running[0]->processId() > 0; }));
    const qint64 pid = running[0]->processId();

    conversions->setTransferring(true);
    EXPECT_TRUE(waitUntil([&] { return processState(pid) == 'T'; })) << processState(pid);
    // A condition that is never true just runs the event loop for 300 ms, giving the converter
    // time to resume or finish something if the hold did not last.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(processState(pid), 'T');
    EXPECT_EQ(conversions->progress().done, 0);

    conversions->setTransferring(false);
    EXPECT_NE(processState(pid), 'T');
    // Both songs finish, so the held process went on with its work and the queue moved on after
    // it.
    EXPECT_TRUE(waitUntil([&] { return conversions->progress().done == 2; }, 60000));
}

// A copy in the cache, as the converter leaves it, last streamed `age` seconds ago.
std::string plantCopy(const ConvertedCache& cache, char name, int64_t bytes, int age) {
    // The letter repeated 32 times serves as the cache key, so different letters give different
    // copies.
    const std::string path = cache.readyPath(std::string(32, name));
    writeText(QString::fromStdString(path), QByteArray(static_cast<qsizetype>(bytes), 'x'));
    // The first time is the access time, which stands for the last streaming; UTIME_OMIT leaves
    // the modification time as it is.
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
    // Built by hand, so that the snapshot offers exactly three of the five copies and plans no
    // conversions.
    auto snapshot = std::make_shared<LibrarySnapshot>();
    VividuPlaylist playlist{"p1", "Playlist", {}};
    for (const std::string& path : {usedOldest, usedOld, usedNew}) {
        VividuTrack copy;
        copy.id = copy.location = path.c_str();
        copy.converted = true;
        playlist.tracks.push_back(TrackStore::keep(copy));
    }
    snapshot->playlists.push_back(playlist);

    // The oldest copy in use is being streamed: the streamer holds a shared lock on it.
    const int streaming = ::open(usedOldest.c_str(), O_RDONLY);
    // A flock lock belongs to this one opening of the file, so it also stands against a lock tried
    // through another opening in the same process, as here.
    ASSERT_EQ(::flock(streaming, LOCK_SH), 0);

    // Five copies of 1000 bytes make 5000. Removing the two unused ones leaves 3000; the oldest
    // used one is locked, so the next oldest goes, and 2000 is within 2500.
    settings->writeText(SettingsKeys::convertCacheLimit, "2500");
    auto conversions = converter();
    int renewals = 0;
    QObject::connect(conversions.get(), &Converter::renewalWanted, [&] { ++renewals; });
    // Eviction happens within this call: the checks below follow without running the event loop.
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
    // The path does not exist, so the process fails to start, which says nothing about the song.
    options.program = dir.filePath("no-such-ffmpeg");
    auto conversions = converter();
    conversions->setSnapshot(load());
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().problem.has_value(); }));
    EXPECT_TRUE(conversions->progress().problem->contains("install the ffmpeg package"));
    EXPECT_EQ(logged.filter("did not start").size(), 1);
    // The song is still waiting rather than unconvertible, so a later load offers it again.
    EXPECT_EQ(load()->waitingCount, 1);
    EXPECT_TRUE(cacheEntries().isEmpty());
}

// A song whose copy cannot fit the cache waits alone: the songs after it are converted, and only
// the ones that do not fit are counted as waiting for room.
TEST_F(Conversions, OnlyTheSongsThatDoNotFitWaitForRoom) {
    ASSERT_TRUE(writeEncoded(music() + "/long.flac", 12));
    ASSERT_TRUE(writeEncoded(music() + "/short.flac", 1));
    writeText(music() + "/List.m3u", "long.flac\nshort.flac\n");
    settings->writeText(SettingsKeys::convertBitrate, "256");
    settings->writeText(SettingsKeys::convertCacheLimit, "250000"); // 12 s at 256 kbit/s is 384 kB
    auto conversions = converter();
    conversions->setSnapshot(load());
    ASSERT_TRUE(waitUntil([&] { return cacheEntries().size() == 1 && !conversions->progress().running; }, 60000));
    const SnapshotRef snapshot = load();
    ASSERT_TRUE(conversions->progress().problem.has_value());
    EXPECT_TRUE(conversions->progress().problem->contains("full")) << conversions->progress().problem->toStdString();
    EXPECT_TRUE(conversions->progress().problem->contains("1 song")) << conversions->progress().problem->toStdString();
    EXPECT_EQ(cacheEntries().size(), 1) << cacheEntries().join(' ').toStdString();
    EXPECT_EQ(snapshot->waitingCount, 1); // the long one
}

TEST_F(Conversions, OneConversionPerCopyHoweverManyTracksWaitForIt) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 3));
    ASSERT_TRUE(writeEncoded(music() + "/b.flac", 1));
    writeText(music() + "/List.m3u", "a.flac\nb.flac\n");
    options.parallel = 2;
    // The wrapper notes each call and then becomes the real FFmpeg through exec, so the converter
    // deals with FFmpeg itself and not with a shell around it.
    options.program = script("ffmpeg-counted", "exec ffmpeg \"$@\"");
    {
        auto conversions = converter();
        conversions->setSnapshot(withDuplicateJob());
        ASSERT_TRUE(waitIdle(*conversions));
        EXPECT_EQ(calls("ffmpeg-counted").filter("a.flac").size(), 1) << calls("ffmpeg-counted").join('\n').toStdString();
        // Three jobs were planned, but the two that share a copy count as one.
        EXPECT_EQ(conversions->progress().done, 2);
        EXPECT_EQ(conversions->progress().failed, 0);
        const SnapshotRef after = load();
        EXPECT_FALSE(after->conversions);
        // The full three seconds show that the copy is whole and was not spoilt by a second
        // writer.
        EXPECT_EQ(after->findTrack(id("a.flac"))->durationSeconds, 3);
    }
    // Without the program, the same plan waits: no crash, one problem, one log line.
    QDir(cacheFolder()).removeRecursively();
    options.program = dir.filePath("no-such-ffmpeg");
    logged.clear();
    auto missing = converter();
    missing->setSnapshot(withDuplicateJob());
    ASSERT_TRUE(waitUntil([&] { return missing->progress().problem.has_value(); }));
    EXPECT_EQ(logged.filter("did not start").size(), 1);
    EXPECT_TRUE(cacheEntries().isEmpty());
}

// A copy that a stalled transfer keeps (its shared lock) cannot go: the converter asks for no
// renewal because of it, and so starts no reload loop.
TEST_F(Conversions, ACopyThatCannotBeEvictedAsksForNoRenewal) {
    QDir().mkpath(cacheFolder());
    ConvertedCache cache(cacheFolder());
    // The only copy is twice the limit set below, so the cache stays over it for as long as the
    // lock is held.
    const std::string pinned = plantCopy(cache, 'c', 2000, 100);
    auto snapshot = std::make_shared<LibrarySnapshot>();
    VividuTrack copy;
    copy.id = copy.location = pinned.c_str();
    copy.converted = true;
    const TrackRef track = TrackStore::keep(copy);
    snapshot->playlists.push_back(VividuPlaylist{"p1", "Playlist", {track}});
    const int streaming = ::open(pinned.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(streaming, LOCK_SH), 0);
    settings->writeText(SettingsKeys::convertCacheLimit, "1000");
    auto conversions = converter();
    int renewals = 0;
    QObject::connect(conversions.get(), &Converter::renewalWanted, [&] {
        ++renewals;
        // If a renewal were asked for, this would set the same snapshot again and could bring on
        // the next request; the count would then show the loop.
        conversions->setSnapshot(snapshot); // as the bridge does: a reload, the same copy
    });
    conversions->setSnapshot(snapshot);
    // One second covers several renewal intervals of 200 ms, so a request that is merely delayed
    // would still be seen.
    waitUntil([] { return false; }, 1000);
    EXPECT_EQ(renewals, 0);
    EXPECT_EQ(::access(pinned.c_str(), F_OK), 0);
    ::close(streaming);
}

TEST_F(Conversions, ACopyThatGoesMissingIsMadeAgainInAPrivateFolder) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 1));
    writeText(music() + "/List.m3u", "a.flac\n");
    auto conversions = converter();
    convertAll(*conversions);
    ASSERT_EQ(cacheEntries().filter(".m4a").size(), 1);
    // The whole cache folder goes (a cleaner, the user); the next load makes it and the copy again.
    ASSERT_TRUE(QDir(cacheFolder()).removeRecursively());
    // The same converter is used again, so it must not rely on remembering that this song was
    // done.
    const SnapshotRef after = convertAll(*conversions);
    const TrackRef song = after->findTrack(id("a.flac"));
    ASSERT_TRUE(song);
    EXPECT_TRUE(song->converted);
    const QStringList copies = cacheEntries().filter(".m4a");
    ASSERT_EQ(copies.size(), 1);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(cacheFolder()).constData(), &info), 0);
    // Only the owner may enter the folder or, below, read and write the copy. The mask drops the
    // file type bits, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(cacheFolder() + "/" + copies[0]).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A tag editor that keeps the modification time still makes a new version: the copy is made again.
TEST_F(Conversions, ASourceChangedUnderItsOldModificationTimeIsConvertedAgain) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 1));
    writeText(music() + "/List.m3u", "a.flac\n");
    auto conversions = converter();
    convertAll(*conversions);
    ASSERT_FALSE(load()->conversions);
    const QByteArray path = QFile::encodeName(music() + "/a.flac");
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    QFile file(music() + "/a.flac");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    file.seek(0);
    file.write(bytes); // same size, new change time
    file.close();
    // The times are put back only after the file is closed, since a buffered write at closing
    // would move the modification time again. The change time cannot be set by a program, so it
    // alone tells the two versions apart.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    const SnapshotRef changed = load();
    ASSERT_TRUE(changed->conversions);
    EXPECT_EQ(changed->conversions->jobs.size(), 1u);
}

// A failure that is not the song's leaves no note: the song is tried again at a later load, and
// the reason is shown. The program used here stands in for FFmpeg meeting each situation.
TEST_F(Conversions, FailuresNotTheSongsAreTriedAgainAndSayWhy) {
    // Each case has the name of its script, the shell commands that act out the failure, and the
    // words expected in both the problem shown and the log.
    const struct {
        const char* name;
        const char* body;
        const char* said;
    } cases[] = {
        {"killed", "kill -9 $$", "stopped by a signal"},
        {"disk-full", "echo 'Error writing trailer: No space left on device' >&2; exit 1",
         "The disk of the conversion cache is full ("},
        {"no-memory", "echo 'Cannot allocate memory' >&2; exit 1", "a reason not its own (Cannot allocate memory)"},
    };
    for (const auto& c : cases) {
        // Every case starts from empty folders, so a copy made at the end of one case cannot stand
        // in for the next.
        QDir(music()).removeRecursively();
        QDir(cacheFolder()).removeRecursively();
        ASSERT_TRUE(writeEncoded(music() + "/a.flac", 1));
        writeText(music() + "/List.m3u", "a.flac\n");
        // With no delay before a retry, the second setSnapshot below can start the song at once.
        options.retryAfter = std::chrono::milliseconds(0);
        options.program = script(c.name, c.body);
        logged.clear();
        auto conversions = converter();
        conversions->setSnapshot(load());
        ASSERT_TRUE(waitUntil([&] { return conversions->progress().failed == 1 && !conversions->progress().running; }))
            << c.name;
        // A .failed file is what would keep the song from being tried at later loads; here the
        // failure is counted for this run only.
        EXPECT_TRUE(cacheEntries().filter(".failed").isEmpty()) << c.name;
        ASSERT_TRUE(conversions->progress().problem) << c.name;
        EXPECT_TRUE(conversions->progress().problem->contains(c.said)) << conversions->progress().problem->toStdString();
        EXPECT_EQ(logged.filter(c.said).size(), 1) << c.name;
        if (QString(c.name) == "disk-full") { // names the folder and its free space
            EXPECT_TRUE(conversions->progress().problem->contains("(" + cacheFolder() + ", ")) << c.name;
        }
        EXPECT_EQ(load()->waitingCount, 1) << c.name;
        // The program works again: the next load converts the song.
        writeText(options.program, "#!/bin/sh\nexec ffmpeg \"$@\"\n");
        // The same converter finds the repaired program at the same path. Success must also clear
        // the problem shown earlier.
        conversions->setSnapshot(load());
        ASSERT_TRUE(waitUntil([&] { return conversions->progress().done == 1 && !conversions->progress().running; }))
            << c.name;
        EXPECT_FALSE(conversions->progress().problem) << c.name;
    }
}

// A full disk: copies that no song uses any more make room, and the song is converted at once; with
// nothing to give up, the song waits and is tried again by itself, with no change to the library.
TEST_F(Conversions, AFullDiskMakesRoomFromUnusedCopiesOrTriesAgainByItself) {
    for (const bool spare : {true, false}) {
        QDir(music()).removeRecursively();
        QDir(cacheFolder()).removeRecursively();
        ASSERT_TRUE(writeEncoded(music() + "/a.flac", 1));
        writeText(music() + "/List.m3u", "a.flac\n");
        const std::string unused = ConvertedCache(cacheFolder()).readyPath(std::string(32, 'e'));
        if (spare) {
            QDir().mkpath(cacheFolder());
            writeText(QString::fromStdString(unused), QByteArray(3 << 20, 'x')); // a song no longer in the library
        }
        // Full the first time; then it works.
        const QString tried = dir.filePath("tried-" + QString::number(spare));
        options.program = script("full-" + QString::number(spare),
                                 "if [ ! -e '" + tried + "' ]; then touch '" + tried +
                                     "'; echo 'Error writing trailer: No space left on device' >&2; exit 1; fi\n"
                                     "exec ffmpeg \"$@\"");
        options.freeSpace = [](const std::string&) { return std::optional<int64_t>(100 * 1000); };
        options.retryAfter = spare ? std::chrono::hours(1) : std::chrono::milliseconds(100);
        logged.clear();
        auto conversions = converter();
        conversions->setSnapshot(load()); // and no other snapshot after it
        ASSERT_TRUE(waitUntil([&] { return conversions->progress().done == 1 && !conversions->progress().running; }, 10000))
            << "spare " << spare << ": " << logged.join("\n").toStdString();
        EXPECT_TRUE(cacheEntries().filter(".failed").isEmpty());
        if (spare) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(unused)));
            EXPECT_EQ(logged.filter("copies no song uses any more made room (3 MB)").size(), 1);
            EXPECT_EQ(conversions->progress().failed, 0) << "room was made at once: nothing failed";
        } else {
            EXPECT_EQ(logged.filter(QRegularExpression("The disk of the conversion cache is full \\(.*, 0 MB free, about "
                                                       "\\d+ MB needed\\)")).size(), 1)
                << logged.join("\n").toStdString();
        }
    }
}

TEST_F(Conversions, AProgramInstalledWhileRunningIsFoundAtTheNextLoad) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 1));
    writeText(music() + "/List.m3u", "a.flac\n");
    // Neither the file nor its folder exists yet; both are made further down, while the converter
    // is alive.
    options.program = dir.filePath("later/ffmpeg");
    auto conversions = converter();
    conversions->setSnapshot(load());
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().problem.has_value(); }));
    QDir().mkpath(dir.filePath("later"));
    // Makes a link at the configured path that leads to the installed FFmpeg, so the test needs
    // one at /usr/bin/ffmpeg.
    ASSERT_TRUE(QFile::link("/usr/bin/ffmpeg", options.program));
    conversions->setSnapshot(load()); // Refresh, or a watched change
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().done == 1; }, 60000));
    EXPECT_FALSE(conversions->progress().problem);
    // The log still has only the line from the first attempt.
    EXPECT_EQ(logged.filter("did not start").size(), 1);
}

// A conversion that keeps the processor busy without getting any further (a file that makes the
// decoder spin) is ended and counted as the song's.
TEST_F(Conversions, AConversionThatWorksWithoutGettingFurtherIsEndedAsTheSongsFailure) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 1));
    writeText(music() + "/List.m3u", "a.flac\n");
    options.program = script("spins", "while :; do :; done");
    options.hangAllowance = std::chrono::milliseconds(300);
    auto conversions = converter();
    conversions->setSnapshot(load());
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().failed == 1; }, 20000));
    EXPECT_EQ(cacheEntries().filter(".failed").size(), 1);
    EXPECT_EQ(logged.filter("worked without getting any further").size(), 1);
    EXPECT_EQ(load()->unconvertibleCount, 1);
}

// The FFmpeg this process started, once it runs as FFmpeg and handles SIGTERM itself.
pid_t runningFfmpeg() {
    for (int i = 0; i < 5000; ++i) {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile stat("/proc/" + entry + "/stat");
            if (!entry.toInt() || !stat.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (!text.contains("(ffmpeg)") || fields.size() < 2 || fields[1].toInt() != ::getpid()) {
                continue;
            }
            QFile status("/proc/" + entry + "/status");
            status.open(QIODevice::ReadOnly);
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("SigCgt:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1)))) {
                    return static_cast<pid_t>(entry.toInt());
                }
            }
        }
        ::usleep(1000);
    }
    return -1;
}

// FFmpeg ended from outside (a task manager, systemctl, a terminal's Ctrl-C) exits with status 255
// and says nothing: not the song's fault. It runs in a process group of its own, so a terminal's
// Ctrl-C reaches the bridge instead. The real FFmpeg, which the stand-ins do not imitate here.
TEST_F(Conversions, AConversionEndedFromOutsideIsNotTheSongsFault) {
    // Long enough that the conversion cannot end by itself before the test stops it, even on a
    // busy machine where finding the process takes a while.
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 600));
    writeText(music() + "/List.m3u", "a.flac\n");
    auto conversions = converter();
    conversions->setSnapshot(load());
    const pid_t ffmpeg = runningFfmpeg();
    ASSERT_GT(ffmpeg, 0);
    ::kill(ffmpeg, SIGSTOP); // where it stands, so that SIGTERM finds it still converting
    EXPECT_EQ(::getpgid(ffmpeg), ffmpeg) << "a process group of its own";
    EXPECT_NE(::getpgid(ffmpeg), ::getpgid(0));
    ::kill(ffmpeg, SIGTERM);
    ::kill(ffmpeg, SIGCONT);
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().failed == 1 && !conversions->progress().running; }, 20000));
    EXPECT_TRUE(cacheEntries().filter(".failed").isEmpty()) << "no note keeps the song from the watch";
    ASSERT_TRUE(conversions->progress().problem);
    EXPECT_TRUE(conversions->progress().problem->contains("stopped by a signal")) << conversions->progress().problem->toStdString();
    EXPECT_EQ(load()->waitingCount, 1);
}

// A conversion is judged by its progress, not the clock: FFmpeg given no processor time for a while
// (a busy computer, at idle priority) goes on; one that gets nowhere for the stall allowance is
// ended as not the song's fault.
TEST_F(Conversions, ASlowConversionIsJudgedByItsProgress) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 30));
    writeText(music() + "/List.m3u", "a.flac\n");
    options.hangAllowance = std::chrono::milliseconds(1000);
    options.stallAllowance = std::chrono::milliseconds(3000);
    options.retryAfter = std::chrono::hours(1);
    auto conversions = converter();
    conversions->setSnapshot(load());
    pid_t ffmpeg = runningFfmpeg();
    ASSERT_GT(ffmpeg, 0);
    ::kill(ffmpeg, SIGSTOP); // starved for longer than the processor allowance and the song's own length
    waitUntil([] { return false; }, 2000);
    ::kill(ffmpeg, SIGCONT);
    ASSERT_TRUE(waitUntil([&] { return !conversions->progress().running; }, 30000));
    EXPECT_EQ(conversions->progress().done, 1) << logged.join('\n').toStdString();
    EXPECT_EQ(conversions->progress().failed, 0);

    // Stopped for good: ended after the stall allowance, and no note is left.
    QDir(cacheFolder()).removeRecursively();
    conversions = converter();
    conversions->setSnapshot(load());
    ffmpeg = runningFfmpeg();
    ASSERT_GT(ffmpeg, 0);
    ::kill(ffmpeg, SIGSTOP);
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().failed == 1 && !conversions->progress().running; }, 20000));
    EXPECT_TRUE(cacheEntries().filter(".failed").isEmpty());
    ASSERT_TRUE(conversions->progress().problem);
    EXPECT_TRUE(conversions->progress().problem->contains("got no further")) << conversions->progress().problem->toStdString();
}

// A failure note names the FFmpeg it was made with: another FFmpeg tries the song again.
TEST_F(Conversions, ANewerFfmpegTriesAFailedSongAgain) {
    ASSERT_TRUE(writeEncoded(music() + "/a.flac", 1));
    writeText(music() + "/List.m3u", "a.flac\n");
    options.program = script("old", "echo 'Invalid data found when processing input' >&2; exit 1", "4.3.1");
    {
        auto conversions = converter();
        conversions->setSnapshot(load());
        ASSERT_TRUE(waitUntil([&] { return conversions->progress().failed == 1 && !conversions->progress().running; }));
    }
    const QStringList notes = cacheEntries().filter(".failed");
    ASSERT_EQ(notes.size(), 1);
    QFile note(cacheFolder() + "/" + notes[0]);
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_TRUE(note.readAll().contains("\nffmpeg version 4.3.1\n"));
    EXPECT_EQ(load()->unconvertibleCount, 1);

    // The same FFmpeg again: the note stands.
    {
        auto conversions = converter();
        conversions->setSnapshot(load());
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(load()->unconvertibleCount, 1);
    }
    // A newer one: the song is offered to it, and converted.
    options.program = script("new", "exec ffmpeg \"$@\"", "5.1.6");
    auto conversions = converter();
    QObject::connect(conversions.get(), &Converter::renewalWanted, [&] { conversions->setSnapshot(load()); });
    conversions->setSnapshot(load()); // the note still stands here; the new FFmpeg's answer renews it
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().done == 1 && !conversions->progress().running; }))
        << logged.join('\n').toStdString();
    EXPECT_EQ(load()->unconvertibleCount, 0);
}

// A file that is an HLS playlist naming a web address, under a song's name: FFmpeg reads no
// address, and the song fails as unreadable.
TEST_F(Conversions, OnlyLocalFilesAreRead) {
    // Non-blocking, so that the accept at the end returns at once when nobody has connected.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one; getsockname then writes it into
    // address for use in the playlist text.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    writeText(music() + "/evil.flac", QString("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n"
                                              "http://127.0.0.1:%1/segment.ts\n#EXT-X-ENDLIST\n")
                                          .arg(ntohs(address.sin_port))
                                          .toUtf8());
    writeText(music() + "/List.m3u", "evil.flac\n");
    auto conversions = converter();
    conversions->setSnapshot(load());
    ASSERT_TRUE(waitUntil([&] { return conversions->progress().failed == 1; }, 30000));
    // A connection would have been completed by the system and kept in the queue even though
    // nothing accepted it, so looking once after the failure is enough.
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "FFmpeg connected to the address in the file";
    ::close(listener);
}

TEST(ConverterArguments, PathsStayPathsAndTagsAreKept) {
    ConversionJob job{"k", "/music/-i weird;name.flac", "Title=With Equals", std::string("Artist"), std::nullopt, 1000,
                      std::nullopt};
    const QStringList args = FfmpegRun::arguments(job, "/cache/k.partial-1", {.bitrateKbps = 192});
    EXPECT_FALSE(args.contains("-ss")) << "a whole file is not cut";
    EXPECT_TRUE(args.contains("file:/music/-i weird;name.flac"));
    EXPECT_EQ(args.last(), "file:/cache/k.partial-1");
    EXPECT_TRUE(args.contains("title=Title=With Equals"));
    EXPECT_TRUE(args.contains("artist=Artist"));
    EXPECT_FALSE(args.join(' ').contains("album="));
    EXPECT_EQ(args.at(args.indexOf("-b:a") + 1), "192k");
    EXPECT_EQ(args.at(args.indexOf("-c:a") + 1), "aac");
    // Local files only, whatever the input asks to open.
    ASSERT_LT(args.indexOf("-protocol_whitelist"), args.indexOf("-i"));
    EXPECT_EQ(args.at(args.indexOf("-protocol_whitelist") + 1), "file");

    // A track of a CUE sheet: cut from the file, times to the microsecond before the input.
    job.segment = SongSegment{61'013'333'333, 180'000'000'499};
    const QStringList cut = FfmpegRun::arguments(job, "/cache/k.partial-1", {.bitrateKbps = 192});
    ASSERT_LT(cut.indexOf("-ss"), cut.indexOf("-i"));
    EXPECT_EQ(cut.at(cut.indexOf("-ss") + 1), "61.013333");
    EXPECT_EQ(cut.at(cut.indexOf("-t") + 1), "180.000000");
    job.segment = SongSegment{5'000'000'000, 0}; // the last track: to the end of the file
    const QStringList last = FfmpegRun::arguments(job, "/cache/k.partial-1", {.bitrateKbps = 192});
    EXPECT_EQ(last.at(last.indexOf("-ss") + 1), "5.000000");
    EXPECT_FALSE(last.contains("-t"));
}

} // namespace
