/*
 * Runs the Transcoder against real ffmpeg and small shell scripts, and judges it by the answers it
 * gives and the files left in a temporary cache folder. A test sets the options, builds a
 * transcoder from them, sends requests, then waits until the callbacks have answered. Scripts
 * standing in for the program log their starts, which is how runs are counted. Between them the
 * tests cover shared runs, failures, clients that leave, and making room under a size limit.
 */
#include "convert/Transcoder.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Transcodes : public ::testing::Test {
protected:
    QString cacheFolder() const { return dir.filePath("cache/converted"); }
    // A new object on each call, over the same folder, so the tests look at the cache through
    // another object than the one handed to the transcoder.
    ConvertedCache cache() const { return ConvertedCache(cacheFolder()); }

    // The options are passed at construction, so a test sets them before calling this. The log
    // callback writes into the fixture, which outlives the transcoder a test holds as a local.
    std::unique_ptr<Transcoder> transcoder() {
        return std::make_unique<Transcoder>(cache(), [this](const QString& line) { logged << line; }, options, &context);
    }
    // A copy of the song at `source` in `format`, as the server asks for it.
    Transcoder::Request request(const QString& source, const std::string& format, int kbps, int64_t durationMs = 3000) {
        // The lookup supplies the key whether or not the copy exists yet. Building a request
        // starts nothing, so tests also call this just to learn a key.
        const ConvertedCache::Lookup found = cache().lookupClientCopy(source.toStdString(), format, kbps);
        return {found.key, ConversionJob{found.key, source.toStdString(), "Song", std::string("Artist"), std::nullopt,
                                         durationMs, std::nullopt},
                format, kbps};
    }
    // Hidden files are listed too, so a leftover under a dot name would show. A folder that was
    // never created gives an empty list as well.
    QStringList cacheEntries() const {
        return QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A program that notes each run in `name`.log, then runs `body`.
    QString script(const QString& name, const QString& body) {
        const QString path = dir.filePath(name);
        // The run is noted before the body starts, so one that is killed or fails later still
        // counts.
        writeText(path, ("#!/bin/sh\necho run >> '" + dir.filePath(name + ".log") + "'\n" + body + "\n").toUtf8());
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Gives the bare codec name, such as "mp3": csv=p=0 leaves out the section name and trimmed()
    // the line end. If ffprobe fails or is missing the text is empty, and the comparison in the
    // test fails.
    static QString probe(const std::string& path) {
        QProcess ffprobe;
        ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                                  QString::fromStdString(path)});
        ffprobe.waitForFinished(30000);
        return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir dir;
    QObject context;
    Transcoder::Options options;
    QStringList logged;
};

TEST(TranscoderEncodings, ClientsGetMp3OrOpusOnEveryThreadTheWatchAacOnOne) {
    const ConversionJob job{"k", "/music/a.flac", "A", std::nullopt, std::nullopt, 1000, std::nullopt};
    // An empty encoding stands for the watch's copy here; it is the one that limits threads.
    EXPECT_EQ(FfmpegRun::arguments(job, "/c/k.partial-1", {}).count("-threads"), 2);
    const QStringList mp3 = FfmpegRun::arguments(job, "/c/k.partial-1", *Transcoder::encodingOf("mp3", 128));
    // Reads the argument after the flag. If the flag were missing, indexOf would give -1 and at(0)
    // the first argument, so the comparison fails without reading outside the list.
    EXPECT_EQ(mp3.at(mp3.indexOf("-c:a") + 1), "libmp3lame");
    EXPECT_EQ(mp3.at(mp3.indexOf("-f") + 1), "mp3");
    EXPECT_EQ(mp3.at(mp3.indexOf("-b:a") + 1), "128k");
    EXPECT_FALSE(mp3.contains("-threads"));
    const QStringList opus = FfmpegRun::arguments(job, "/c/k.partial-1", *Transcoder::encodingOf("opus", 96));
    EXPECT_EQ(opus.at(opus.indexOf("-c:a") + 1), "libopus");
    EXPECT_EQ(opus.at(opus.indexOf("-f") + 1), "ogg");
    // A format that is not offered gives an empty optional, so a caller has to check before
    // dereferencing it.
    EXPECT_FALSE(Transcoder::encodingOf("flac", 96));
}

TEST_F(Transcodes, ClientsAskingForTheSameCopyShareOneRunAndGetTheWholeFile) {
    const QString song = dir.filePath("Music/song.flac");
    ASSERT_TRUE(writeEncoded(song, 3));
    // exec replaces the shell with ffmpeg, so ending the process ends the encoder itself; "$@"
    // passes arguments with spaces unbroken.
    options.program = script("ffmpeg", "exec ffmpeg \"$@\"");
    auto transcodes = transcoder();
    std::vector<Transcoder::Result> results(4);
    int answered = 0;
    for (int i = 0; i < 4; ++i) {
        // Requests 0 to 2 ask for mp3 at 128 and request 3 for opus at 64: two keys, so two runs
        // but four answers. i is captured by value because the loop variable is gone when the
        // callback runs.
        transcodes->request(request(song, i < 3 ? "mp3" : "opus", i < 3 ? 128 : 64), [&, i](const Transcoder::Result& r) {
            results[i] = r;
            ++answered;
        });
    }
    ASSERT_TRUE(waitUntil([&] { return answered == 4; }, 60000));
    QFile runs(dir.filePath("ffmpeg.log"));
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll().count("run"), 2) << "one run per copy";
    for (const Transcoder::Result& result : results) {
        // ASSERT, because the paths are dereferenced below.
        ASSERT_TRUE(result.path) << result.problem.toStdString();
    }
    EXPECT_EQ(*results[0].path, *results[2].path);
    const std::string key = request(song, "mp3", 128).key;
    EXPECT_EQ(*results[0].path, cache().readyPath(key));
    EXPECT_TRUE(results[0].path->ends_with("-mp3-128.mp3"));
    EXPECT_TRUE(results[3].path->ends_with("-opus-64.opus"));
    EXPECT_EQ(probe(*results[0].path), "mp3");
    EXPECT_EQ(probe(*results[3].path), "opus");
    // Named as copies of the cache, counted and evicted with the rest; nothing partial is left.
    EXPECT_EQ(ConvertedCache::keyOfReadyName(key + ".mp3"), key);
    EXPECT_EQ(ConvertedCache::keyOfReadyName(key + ".opus"), "") << "a name whose suffix is not its format";
    EXPECT_EQ(cache().copies().size(), 2u);
    EXPECT_EQ(cacheEntries().filter(".partial").size(), 0);
    // Asked again, the copy is there without a run.
    EXPECT_EQ(cache().lookupClientCopy(song.toStdString(), "mp3", 128).state, ConvertedCache::Lookup::State::ready);
    // The bitrate is part of the key, so the copy at 128 does not serve a request for 96.
    EXPECT_EQ(cache().lookupClientCopy(song.toStdString(), "mp3", 96).state, ConvertedCache::Lookup::State::absent);
}

TEST_F(Transcodes, ARunThatFailsOrGetsNowhereLeavesNothingAndSaysWhy) {
    const QString song = dir.filePath("Music/song.flac");
    writeText(song, "not a FLAC file at all");
    struct Case {
        const char* name;
        QString program;
        const char* problem; // in the reason given; none: FFmpeg's last words, whatever they are
    };
    // Short enough that the script sleeping 30 s is given up long before it would end by itself.
    options.stallAllowance = std::chrono::milliseconds(400);
    const Case cases[] = {
        {"undecodable", "ffmpeg", nullptr},
        {"no progress", script("hangs", "exec sleep 30"), "got no further"},
        {"no program", dir.filePath("missing-ffmpeg"), "did not start"},
    };
    for (const Case& c : cases) {
        options.program = c.program;
        auto transcodes = transcoder();
        std::optional<Transcoder::Result> result;
        transcodes->request(request(song, "mp3", 128), [&](const Transcoder::Result& r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000)) << c.name;
        EXPECT_FALSE(result->path) << c.name;
        // ffmpeg's own words vary, so for the undecodable file it is enough that there are some.
        EXPECT_TRUE(c.problem ? result->problem.contains(c.problem) : !result->problem.isEmpty())
            << c.name << ": " << result->problem.toStdString();
        EXPECT_EQ(cacheEntries(), QStringList()) << c.name;
    }
    EXPECT_EQ(logged.filter("cannot convert").size(), 3) << logged.join('\n').toStdString();
    // A partial copy a killed bridge left is removed at the next start, as the watch's are.
    const std::string key = request(song, "mp3", 128).key;
    writeText(QString::fromStdString(cache().partialPath(key, 999999999)), "left behind");
    cache().removeStalePartials();
    EXPECT_EQ(cacheEntries(), QStringList());
}

// A copy no client waits for any more is ended and removed, and one waiting its turn is dropped:
// clients that leave cost nothing. At most the bound run at once.
TEST_F(Transcodes, CopiesNoClientWaitsForAreEndedAndAtMostTheBoundRun) {
    const QString song = dir.filePath("Music/song.flac");
    ASSERT_TRUE(writeEncoded(song, 2));
    // A run that takes a while before it writes anything: each start is noted, each real encode too.
    options.program = script("slow", "sleep 2\necho encoded >> '" + dir.filePath("slow.encoded") + "'\nexec ffmpeg \"$@\"");
    // Five bitrates make five separate copies: two start and three wait their turn.
    options.parallel = 2;
    // Longer than the 3.8 s this test waits in all, so it is the clients' leaving that ends the
    // runs, not a stall.
    options.stallAllowance = std::chrono::milliseconds(10000);
    auto transcodes = transcoder();
    bool waiting = true;
    int answered = 0;
    for (int kbps : {64, 96, 128, 160, 192}) {
        transcodes->request(
            request(song, "mp3", kbps), [&](const Transcoder::Result&) { ++answered; }, [&] { return waiting; });
    }
    // A condition that never holds simply lets 300 ms pass. Both runs are still in their 2 s sleep
    // then, so a third start could only mean that the bound was broken.
    waitUntil([] { return false; }, 300);
    QFile runs(dir.filePath("slow.log"));
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll().count("run"), 2) << "the bound";
    // Closed so that opening it again reads the log from its beginning.
    runs.close();
    waiting = false; // every client leaves
    // Goes well past the 2 s sleep: a run that was not ended would have written slow.encoded by
    // now.
    waitUntil([] { return false; }, 3500);
    EXPECT_FALSE(QFile::exists(dir.filePath("slow.encoded"))) << "a copy no one waits for was made";
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll().count("run"), 2) << "the copies waiting their turn were dropped";
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(cacheEntries(), QStringList()) << "no partial file left";
}

TEST_F(Transcodes, RoomIsMadeFromTheClientsCopiesNeverFromTheWatchs) {
    const QString song = dir.filePath("Music/song.flac");
    ASSERT_TRUE(writeEncoded(song, 3));
    QDir().mkpath(cacheFolder());
    // A plain key makes a watch's copy, one from clientCopyKey a client's. The contents are
    // filler, as name, size and access time are what matter here.
    const std::string watchCopy = cache().readyPath(std::string(32, 'a'));
    const std::string older = cache().readyPath(ConvertedCache::clientCopyKey(std::string(32, 'b'), "mp3", 64));
    const std::string newer = cache().readyPath(ConvertedCache::clientCopyKey(std::string(32, 'c'), "mp3", 64));
    // The watch's copy gets the oldest time, so evicting purely by age would take it first and the
    // test would fail.
    int64_t stamp = 1000;
    for (const std::string& path : {watchCopy, older, newer}) {
        writeText(QString::fromStdString(path), QByteArray(100'000, 'x'));
        const timespec times[2] = {{stamp, 0}, {stamp, 0}}; // the access time says when it was last streamed
        ++stamp;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    ASSERT_EQ(cache().copies().size(), 3u);
    // 128 kbit/s for 3 s with its margin is about 118 KB: the older client's copy goes.
    int64_t limit = 400'000;
    // Captured by reference, so the lower limit set further down reaches the same transcoder. At
    // first 300,000 bytes are in use and about 118,000 more would pass 400,000; without the older
    // copy it is about 318,000, so the newer one can stay.
    options.cacheLimitBytes = [&limit] { return limit; };
    auto transcodes = transcoder();
    std::optional<Transcoder::Result> result;
    transcodes->request(request(song, "mp3", 128), [&](const Transcoder::Result& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 60000));
    ASSERT_TRUE(result->path) << result->problem.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(older)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(newer)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(watchCopy)));

    // Too little room even without the clients' copies: nothing is made, the watch's copy stays.
    limit = 150'000;
    // Cleared, or the next wait would end at once on the previous answer.
    result.reset();
    transcodes->request(request(song, "opus", 96), [&](const Transcoder::Result& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 60000));
    EXPECT_FALSE(result->path);
    // The watch's copy takes 100,000 of the 150,000 bytes. Opus at 96 kbit/s for 3 s is 36,000
    // before its margin, and with it no longer fits.
    EXPECT_TRUE(result->problem.contains("convertCacheLimit")) << result->problem.toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(watchCopy)));
    // The clients' copies are gone even though the new one was refused.
    EXPECT_EQ(cache().copies().size(), 1u);
}

} // namespace
