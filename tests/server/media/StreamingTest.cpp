#include "host/FileSystems.h"
#include "library/snapshot/TrackRules.h"
#include "server/media/MediaStreamer.h"
#include "server/http/Replies.h"
#include "support/BridgeFixture.h"
#include "support/EventLoop.h"
#include "support/TestClient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QElapsedTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

using Event = RecordingActivity::Event;

QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    }
    return bytes;
}

int openDescriptors() { return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }

// Waits until the transfer's finish has been reported, then returns every event of it in order.
std::vector<Event> transferEvents(const RecordingActivity& activity) {
    waitUntil([&] {
        return activity.count(Event::Finished) >= 1 && activity.count(Event::Started) >= 1;
    });
    std::vector<Event> events;
    for (const Event& event : activity.events()) {
        if (event.kind == Event::Started || event.kind == Event::Progressed ||
            event.kind == Event::Finished) {
            events.push_back(event);
        }
    }
    return events;
}

TEST(Streaming, ProgressAsAcknowledgedAndCompletion) {
    // Progress is what the client has acknowledged: rising, and all of the song before the end.
    constexpr qsizetype chunk = MediaStreamer::fileWorkChunkBytes;
    for (const qsizetype size : {qsizetype(0), qsizetype(1000), chunk, chunk + 1, 2 * chunk + 500000}) {
        BridgeFixture bridge;
        const QByteArray content = pattern(size);
        bridge.addTrack("a1", "Song", content);
        bridge.publish();
        const HttpResponse response =
            splitResponse(bridge.get(bridge.authorizedTarget("stream", "id=a1&bt=on%20(3%25)")));
        EXPECT_EQ(response.head, "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                                     QByteArray::number(size) + "\r\nConnection: close")
            << size;
        EXPECT_TRUE(response.body == content) << size;

        const std::vector<Event> events = transferEvents(*bridge.activity);
        ASSERT_GE(events.size(), size == 0 ? 2u : 3u) << size;
        EXPECT_EQ(events.front().kind, Event::Started);
        EXPECT_TRUE(events.front().onMainThread);
        EXPECT_EQ(events.front().start.bytesTotal, size);
        EXPECT_EQ(events.front().start.title, "Song");
        EXPECT_EQ(events.front().start.clientIP, "127.0.0.1");
        EXPECT_EQ(events.front().start.btState, std::optional<QString>("on (3%)"));
        int64_t previous = 0;
        for (size_t i = 1; i + 1 < events.size(); ++i) {
            EXPECT_EQ(events[i].kind, Event::Progressed) << size;
            EXPECT_GT(events[i].bytes, previous) << size;
            EXPECT_LE(events[i].bytes, size) << size;
            EXPECT_EQ(events[i].id, events.front().id);
            previous = events[i].bytes;
        }
        EXPECT_EQ(previous, size) << "the whole song, acknowledged, before it counts as sent";
        EXPECT_EQ(events.back().kind, Event::Finished);
        EXPECT_TRUE(events.back().completed) << size;
    }
}

// A song counts as sent when the client has it, not when its last byte was handed to the kernel:
// a client that reads slowly behind a small receive buffer has most of the song still to come when
// the server has handed over the last byte, and one that resets then never got it.
TEST(Streaming, ASongCountsAsSentOnlyOnceTheClientHasAcknowledgedAllOfIt) {
    const qsizetype size = 8 * 1024 * 1024;
    for (const bool vanishes : {false, true}) {
        BridgeFixture bridge;
        bridge.addTrack("s1", "Slow", pattern(size));
        bridge.publish();
        TestClient client(bridge.port, 65536);
        client.send("GET " + bridge.authorizedTarget("stream", "id=s1") + " HTTP/1.1\r\n\r\n");
        QByteArray received;
        int64_t readWhenFinished = -1;
        // Reads at about 6 MB/s; the server's send buffer alone holds megabytes.
        while (received.size() < size + 100) {
            const QByteArray piece = client.readExactly(65536, 2000);
            if (piece.isEmpty()) {
                break;
            }
            received += piece;
            if (readWhenFinished < 0 && bridge.activity->finishedCalls.load() > 0) {
                readWhenFinished = received.size();
            }
            if (vanishes && received.size() >= size / 2) {
                client.reset();
                break;
            }
            QThread::msleep(10);
        }
        const std::vector<Event> events = transferEvents(*bridge.activity);
        ASSERT_EQ(events.back().kind, Event::Finished);
        if (vanishes) {
            EXPECT_FALSE(events.back().completed) << "a client that left halfway did not get the song";
            continue;
        }
        EXPECT_EQ(splitResponse(received).body.size(), size);
        EXPECT_TRUE(events.back().completed);
        ASSERT_GE(readWhenFinished, 0) << "finished only after the client had read everything";
        EXPECT_GE(readWhenFinished, size - 1024 * 1024)
            << "said to be sent with " << (size - readWhenFinished) << " bytes still to reach the client";
    }
}

TEST(Streaming, StreamAndDownloadAnswerAlike) {
    BridgeFixture bridge;
    bridge.addTrack("c3", "Song", pattern(5000), "m4a");
    bridge.publish();
    const QByteArray stream = bridge.get(bridge.authorizedTarget("stream", "id=c3"));
    const QByteArray download = bridge.get(bridge.authorizedTarget("download.view", "id=c3"));
    EXPECT_EQ(stream, download);
    // Without a Range header, the head as it always was: no more lines than these.
    EXPECT_TRUE(stream.startsWith("HTTP/1.1 200 OK\r\nContent-Type: audio/mp4\r\nContent-Length: 5000\r\n"
                                  "Connection: close\r\n\r\n"));
    waitUntil([&] { return bridge.activity->count(Event::Started) == 2; });
    for (const Event& event : bridge.activity->events()) {
        if (event.kind == Event::Started) {
            EXPECT_FALSE(event.start.btState) << "no bt parameter arrives as none";
            EXPECT_FALSE(event.start.partial);
        }
    }
}

// A player seeking asks for a part of the song (206 with its place in the file), a part beyond
// the end gets 416 with the file's size, several parts or a header that does not parse get the
// whole song; HEAD gets the head a GET would, and nothing of the file.
TEST(Streaming, RangesAndHeadsAsPlayersSeek) {
    BridgeFixture bridge;
    const QByteArray content = pattern(10000);
    bridge.addTrack("r1", "Song", content);
    bridge.publish();
    const QByteArray target = bridge.authorizedTarget("stream", "id=r1");
    struct Case {
        const char* range;
        int status;
        qsizetype first; // of the body in the file
        qsizetype length;
        const char* contentRange;
    };
    const Case cases[] = {
        {"bytes=1000-1999", 206, 1000, 1000, "bytes 1000-1999/10000"},
        {"bytes=9000-", 206, 9000, 1000, "bytes 9000-9999/10000"},
        {"bytes=-500", 206, 9500, 500, "bytes 9500-9999/10000"},
        {"bytes=9990-20000", 206, 9990, 10, "bytes 9990-9999/10000"},
        {"bytes=0-", 206, 0, 10000, "bytes 0-9999/10000"},
        {"Bytes=5-5", 206, 5, 1, "bytes 5-5/10000"},
        {"bytes = 5-5", 200, 0, 10000, nullptr}, // no blank around "=": not a range
        {"bytes=10000-", 416, 0, 0, "bytes */10000"},
        {"bytes=-0", 416, 0, 0, "bytes */10000"},
        {"bytes=0-1,5-9", 200, 0, 10000, nullptr},
        {"bytes=500-100", 200, 0, 10000, nullptr},
        {"pages=1-2", 200, 0, 10000, nullptr},
        {"bytes=99999999999999999999-", 416, 0, 0, "bytes */10000"}, // past 64 bits: past the end
        {"bytes=9999-99999999999999999999", 206, 9999, 1, "bytes 9999-9999/10000"},
        // The bridge gives no validator: whatever If-Range names, the whole song.
        {"bytes=0-99\r\nIf-Range: \"some-etag\"", 200, 0, 10000, nullptr},
        {"bytes=0-99\r\nIf-Range: Wed, 21 Oct 2015 07:28:00 GMT", 200, 0, 10000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const HttpResponse response = splitResponse(
            exchange(bridge.port, "GET " + target + " HTTP/1.1\r\nRange: " + QByteArray(c.range) + "\r\n\r\n"));
        EXPECT_TRUE(response.head.startsWith("HTTP/1.1 " + Replies::statusText(c.status).toUtf8() + "\r\n"))
            << response.head.constData();
        EXPECT_TRUE(response.head.contains("\r\nContent-Length: " + QByteArray::number(c.length) + "\r\n"));
        if (c.contentRange) {
            EXPECT_TRUE(response.head.contains("\r\nContent-Range: " + QByteArray(c.contentRange) + "\r\n"))
                << response.head.constData();
        } else {
            EXPECT_FALSE(response.head.contains("Content-Range"));
        }
        EXPECT_EQ(response.head.contains("\r\nAccept-Ranges: bytes\r\n"), c.status == 206);
        EXPECT_TRUE(response.body == content.mid(c.first, c.length));
    }
    const HttpResponse head = splitResponse(exchange(bridge.port, "HEAD " + target + " HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(head.head, "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 10000\r\n"
                         "Accept-Ranges: bytes\r\nConnection: close");
    EXPECT_TRUE(head.body.isEmpty());
    const HttpResponse headOfPart =
        splitResponse(exchange(bridge.port, "HEAD " + target + " HTTP/1.1\r\nRange: bytes=100-199\r\n\r\n"));
    EXPECT_TRUE(headOfPart.head.startsWith("HTTP/1.1 206 Partial Content\r\n"));
    EXPECT_TRUE(headOfPart.head.contains("Content-Length: 100\r\nContent-Range: bytes 100-199/10000"));
    EXPECT_TRUE(headOfPart.body.isEmpty());
    // A HEAD with a wrong token is the error's head alone; a HEAD of the file is no transfer.
    const HttpResponse refused = splitResponse(
        exchange(bridge.port, "HEAD /rest/stream?id=r1&u=quillmore&t=0&s=0 HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(refused.head.startsWith("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"));
    EXPECT_TRUE(refused.body.isEmpty());
    // A HEAD of a song whose file cannot be read is the error's head alone too.
    bridge.addTrack("gone", "Gone", "x");
    bridge.publish();
    QFile::remove(bridge.filePath("gone.mp3"));
    const QByteArray unreadable = exchange(bridge.port, "HEAD " + bridge.authorizedTarget("stream", "id=gone") + " HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(unreadable.startsWith("HTTP/1.1 200 OK\r\n")) << unreadable.constData();
    EXPECT_TRUE(unreadable.endsWith("\r\n\r\n")) << "no body: " << unreadable.constData();

    // Of the transfers, the parts are parts, sized as sent; "bytes=0-" is the whole song.
    const int transfers = 13; // the 206 and 200 answers of the table
    waitUntil([&] { return bridge.activity->count(Event::Finished) == transfers; });
    std::vector<std::pair<int64_t, bool>> started;
    for (const Event& event : bridge.activity->events()) {
        if (event.kind == Event::Started) {
            started.emplace_back(event.bytes, event.start.partial);
        }
    }
    EXPECT_EQ(started, (std::vector<std::pair<int64_t, bool>>{{1000, true}, {1000, true}, {500, true}, {10, true},
                                                             {10000, false}, {1, true}, {10000, false},
                                                             {10000, false}, {10000, false}, {10000, false},
                                                             {1, true}, {10000, false}, {10000, false}}))
        << "the HEAD requests and the 416 answers start no transfer";
}

// A phone asking for a lower bit rate gets the copy, with its length and its parts; the watch, and
// a client whose copy cannot be made, get the file as it is.
TEST(Streaming, ACopyAtTheBitRateAskedForOrTheFileAsItIs) {
    for (const char* program : {"ffmpeg", "no-such-ffmpeg"}) {
        SCOPED_TRACE(program);
        BridgeFixture bridge(QString::fromLatin1(BridgeFixture::password), nullptr, QString::fromLatin1(program));
        QProcess encode;
        encode.start("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=duration=3", "-c:a", "flac",
                                "-f", "flac", "-"});
        ASSERT_TRUE(encode.waitForFinished(30000));
        const QByteArray flac = encode.readAllStandardOutput();
        ASSERT_GT(flac.size(), 1000);
        bridge.addTrack("f1", "Song", flac, "flac"); // of 1 s, as the fixture says: hundreds of kbit/s
        bridge.publish();
        const bool made = QString::fromLatin1(program) == u"ffmpeg";
        const QByteArray asked = bridge.authorizedTarget("stream", "id=f1&maxBitRate=64&c=DSub");
        if (made) { // a head makes no copy: what it will be, without a length
            const QByteArray head = exchange(bridge.port, "HEAD " + asked + " HTTP/1.1\r\n\r\n");
            EXPECT_EQ(head, "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nConnection: close\r\n\r\n");
            EXPECT_TRUE(QDir(bridge.dir.filePath("cache/converted")).entryList(QDir::Files).isEmpty());
        }
        const HttpResponse copy = splitResponse(exchange(bridge.port, "GET " + asked + " HTTP/1.1\r\n\r\n"));
        EXPECT_TRUE(copy.head.startsWith("HTTP/1.1 200 OK\r\n")) << copy.head.constData();
        EXPECT_TRUE(copy.head.contains("Content-Length: " + QByteArray::number(copy.body.size()) + "\r\n"));
        EXPECT_EQ(copy.head.contains("Content-Type: audio/mpeg\r\n"), made) << copy.head.constData();
        EXPECT_EQ(copy.body == flac, !made);
        if (made) {
            EXPECT_TRUE(copy.body.startsWith("ID3") || copy.body.startsWith("\xff\xfb")) << "an MP3";
            const HttpResponse part = splitResponse(
                exchange(bridge.port, "GET " + asked + " HTTP/1.1\r\nRange: bytes=100-199\r\n\r\n"));
            EXPECT_TRUE(part.head.contains("Content-Range: bytes 100-199/" + QByteArray::number(copy.body.size())));
            EXPECT_EQ(part.body, copy.body.mid(100, 100));
        }
        // The watch asks for neither; a download is the file, whatever it asks.
        for (const QByteArray& target : {bridge.authorizedTarget("stream", "id=f1"),
                                         bridge.authorizedTarget("download", "id=f1&maxBitRate=64&format=mp3")}) {
            EXPECT_EQ(splitResponse(exchange(bridge.port, "GET " + target + " HTTP/1.1\r\n\r\n")).body, flac) << target.constData();
        }
    }
}

// A client waiting for a copy being made is not idle: the request deadline, meant for clients that
// never finish their request, does not end the wait.
TEST(Streaming, ACopyThatTakesLongerThanTheRequestDeadlineStillArrives) {
    QTemporaryDir bin;
    const QString slow = bin.filePath("slow-ffmpeg");
    QFile script(slow);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nsleep 1.5\nexec ffmpeg \"$@\"\n");
    script.close();
    QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    VividuServer::Options options{0};
    options.requestTimeoutMs = 300;
    BridgeFixture bridge(QString::fromLatin1(BridgeFixture::password), nullptr, slow, options);
    QProcess encode;
    encode.start("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=duration=2", "-c:a", "flac",
                            "-f", "flac", "-"});
    ASSERT_TRUE(encode.waitForFinished(30000));
    bridge.addTrack("f1", "Song", encode.readAllStandardOutput(), "flac");
    bridge.publish();
    const HttpResponse copy = splitResponse(exchange(
        bridge.port, "GET " + bridge.authorizedTarget("stream", "id=f1&maxBitRate=64&c=DSub") + " HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(copy.head.startsWith("HTTP/1.1 200 OK\r\n")) << copy.head.constData();
    EXPECT_TRUE(copy.head.contains("Content-Type: audio/mpeg\r\n")) << copy.head.constData();
    EXPECT_GT(copy.body.size(), 1000);
    // A client that never finishes its request is still closed at the deadline.
    const QByteArray idle = exchange(bridge.port, "GET /rest/ping HTTP/1.1\r\n");
    EXPECT_TRUE(idle.isEmpty()) << idle.constData();
}

// Songs whose files hang on open (FIFOs nobody writes stand for a USB disk that does not spin up,
// on a file system of their own) hold up no song of another disk: not eight of them, nor one
// asked for again and again as a watch that retries does.
TEST(Streaming, SongsThatHangOnOpenHoldUpNoOtherDisk) {
    QTemporaryDir hung(QStringLiteral("/dev/shm/ov-hung-XXXXXX"));
    BridgeFixture bridge;
    if (!hung.isValid() || FileSystems::laneOf(hung.path().toStdString()) ==
                               FileSystems::laneOf(bridge.dir.path().toStdString())) {
        GTEST_SKIP() << "no second file system for the hung songs";
    }
    std::vector<std::string> fifos;
    for (int i = 0; i < 8; ++i) {
        fifos.push_back(hung.filePath(QStringLiteral("h%1.mp3").arg(i)).toStdString());
        ASSERT_EQ(::mkfifo(fifos.back().c_str(), 0600), 0);
        bridge.addTrackAt("h" + std::to_string(i), fifos.back());
    }
    const QByteArray healthy = pattern(300000);
    bridge.addTrack("ok", "Healthy", healthy);
    bridge.publish();
    std::vector<std::unique_ptr<TestClient>> waiting;
    const auto ask = [&](const std::string& id) {
        waiting.push_back(std::make_unique<TestClient>(bridge.port));
        waiting.back()->send("GET " + bridge.authorizedTarget("stream", QString::fromStdString("id=" + id)) +
                             " HTTP/1.1\r\n\r\n");
    };
    for (int i = 0; i < 8; ++i) {
        ask("h0"); // the same song, asked again
    }
    for (int i = 1; i < 8; ++i) {
        ask("h" + std::to_string(i));
    }
    QThread::msleep(200);
    QElapsedTimer took;
    took.start();
    const HttpResponse response = splitResponse(
        exchange(bridge.port, "GET " + bridge.authorizedTarget("stream", "id=ok") + " HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(response.body == healthy) << response.head.constData();
    EXPECT_LT(took.elapsed(), 2000);
    // The disk answers: each waiting request is answered (a FIFO is no song's file: unreadable).
    std::vector<int> writers;
    for (const std::string& fifo : fifos) {
        writers.push_back(::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)); // a writer for every later open too
    }
    for (const auto& client : waiting) {
        EXPECT_TRUE(client->readToEnd(5000).value_or("").contains("File unreadable"));
    }
    for (const int writer : writers) {
        if (writer >= 0) {
            ::close(writer);
        }
    }
}

// What the apps are told a song is (its `contentType`) is what its stream says it sends, for every
// suffix the bridge serves as it is.
TEST(Streaming, BrowseObjectsAndStreamsAgreeOnEveryContentType) {
    BridgeFixture bridge;
    std::vector<std::string> suffixes;
    for (const TrackRules::AudioSuffix& known : TrackRules::allAudioSuffixes()) {
        if (known.handling == TrackRules::AudioSuffix::Handling::servable) {
            suffixes.push_back(known.suffix);
            bridge.addTrack("c" + std::to_string(suffixes.size()), "Song " + std::string(known.suffix), "bytes", known.suffix);
        }
    }
    ASSERT_GE(suffixes.size(), 9u);
    bridge.publish();
    bridge.index->catalogue();
    for (size_t i = 0; i < suffixes.size(); ++i) {
        const QString id = QStringLiteral("id=c%1").arg(i + 1);
        const QJsonObject song = bridge.subsonic(bridge.authorizedTarget("getSong", id + "&f=json")).value("song").toObject();
        const HttpResponse stream = splitResponse(exchange(bridge.port, "GET " + bridge.authorizedTarget("stream", id) + " HTTP/1.1\r\n\r\n"));
        const QByteArray type = song.value("contentType").toString().toUtf8();
        EXPECT_NE(type, "application/octet-stream") << suffixes[i];
        EXPECT_TRUE(stream.head.contains("\r\nContent-Type: " + type + "\r\n")) << suffixes[i] << " " << type.constData()
                                                                                << "\n" << stream.head.constData();
    }
}

TEST(Streaming, MissingFileIsUnreadableAndStartsNoTransfer) {
    BridgeFixture bridge;
    const TrackRef track = bridge.addTrack("d4", "Gone", "abc");
    bridge.addTrack("e5", "Folder", "x");
    bridge.publish();
    QFile::remove(QString::fromUtf8(track->location.c_str()));
    QFile::remove(bridge.filePath("e5.mp3"));
    QDir().mkpath(bridge.filePath("e5.mp3"));
    for (const char* id : {"id=d4", "id=e5"}) {
        const QJsonObject error = bridge.subsonic(bridge.authorizedTarget("stream", id))
                                      .value("error").toObject();
        EXPECT_EQ(error, QJsonObject({{"code", 70}, {"message", "File unreadable"}})) << id;
    }
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(bridge.activity->count(Event::Started), 0);
}

TEST(Streaming, CurrentFileSizeIsAnnouncedNotTheSnapshotSize) {
    BridgeFixture bridge;
    const TrackRef track = bridge.addTrack("f6", "Grown", "small");
    bridge.publish();
    QFile file(QString::fromUtf8(track->location.c_str()));
    file.open(QIODevice::WriteOnly);
    file.write(pattern(300));
    file.close();
    const HttpResponse response = splitResponse(bridge.get(bridge.authorizedTarget("stream", "id=f6")));
    EXPECT_TRUE(response.head.contains("\r\nContent-Length: 300\r\n"));
    EXPECT_EQ(response.body.size(), 300);
    const std::vector<Event> events = transferEvents(*bridge.activity);
    EXPECT_EQ(events.front().start.bytesTotal, 300);
    // The song object still reports what the library said.
    bridge.addPlaylist("1", "P", {track});
    bridge.publish();
    EXPECT_EQ(bridge.subsonic(bridge.authorizedTarget("getPlaylist", "id=1"))
                  .value("playlist").toObject().value("entry").toArray().at(0).toObject()
                  .value("size").toInt(), 5);
}

TEST(Streaming, ClientLeavingMidTransferFinishesNotCompletedAndLeaksNothing) {
    BridgeFixture bridge;
    bridge.addTrack("g7", "Big", pattern(32 * 1024 * 1024));
    bridge.publish();
    waitUntil([] { return false; }, 50);
    const int before = openDescriptors();
    {
        TestClient client(bridge.port);
        client.send("GET " + bridge.authorizedTarget("stream", "id=g7") + " HTTP/1.1\r\n\r\n");
        const QByteArray first = client.readExactly(300000);
        EXPECT_EQ(first.size(), 300000);
    }
    const std::vector<Event> events = transferEvents(*bridge.activity);
    EXPECT_EQ(events.back().kind, Event::Finished);
    EXPECT_FALSE(events.back().completed);
    EXPECT_TRUE(waitUntil([&] { return openDescriptors() == before; }, 3000))
        << before << " descriptors before, " << openDescriptors() << " after";
}

TEST(Streaming, SlowClientHoldsBackTheReads) {
    BridgeFixture bridge;
    const qsizetype size = 64 * 1024 * 1024;
    bridge.addTrack("h8", "Huge", pattern(size));
    bridge.publish();
    TestClient client(bridge.port);
    client.send("GET " + bridge.authorizedTarget("stream", "id=h8") + " HTTP/1.1\r\n\r\n");
    const QByteArray first = client.readExactly(100);
    // The client reads nothing more: the server may fill the socket buffers and no more.
    waitUntil([] { return false; }, 500);
    int64_t furthest = 0;
    for (const Event& event : bridge.activity->events()) {
        if (event.kind == Event::Progressed) {
            furthest = std::max(furthest, event.bytes);
        }
    }
    EXPECT_LT(furthest, 16 * 1024 * 1024) << "the server read ahead of a client that stopped";
    EXPECT_EQ(bridge.activity->count(Event::Finished), 0);
    // Reading on lets the transfer run to the end.
    const std::optional<QByteArray> rest = client.readToEnd(20000);
    ASSERT_TRUE(rest);
    EXPECT_EQ(splitResponse(first + *rest).body.size(), size);
    const std::vector<Event> events = transferEvents(*bridge.activity);
    EXPECT_TRUE(events.back().completed);
}

TEST(Streaming, BodyStopsAtTheAnnouncedSizeWhetherTheFileGrowsOrShrinks) {
    // The client holds back after the first bytes, so the file changes while the server is
    // still well before its end.
    const qsizetype size = 48 * 1024 * 1024;
    struct Case {
        const char* name;
        qint64 changedSize;
        qsizetype expectedBody;
        bool completed;
    };
    for (const Case& c : {Case{"grows", size + 1024 * 1024, size, true},
                          Case{"shrinks", size / 2, size / 2, false}}) {
        BridgeFixture bridge;
        const TrackRef track = bridge.addTrack("k1", "Changing", pattern(size));
        bridge.publish();
        TestClient client(bridge.port);
        client.send("GET " + bridge.authorizedTarget("stream", "id=k1") + " HTTP/1.1\r\n\r\n");
        const QByteArray first = client.readExactly(100);
        QFile file(QString::fromUtf8(track->location.c_str()));
        ASSERT_TRUE(file.resize(c.changedSize)) << c.name;
        const std::optional<QByteArray> rest = client.readToEnd(20000);
        ASSERT_TRUE(rest) << c.name;
        const HttpResponse response = splitResponse(first + *rest);
        EXPECT_TRUE(response.head.contains("\r\nContent-Length: " + QByteArray::number(size) + "\r\n")) << c.name;
        EXPECT_EQ(response.body.size(), c.expectedBody) << c.name;
        const std::vector<Event> events = transferEvents(*bridge.activity);
        EXPECT_EQ(events.back().completed, c.completed) << c.name;
        for (const Event& event : events) {
            EXPECT_LE(event.bytes, size) << c.name << ": progress beyond the announced size";
        }
    }
}

} // namespace
