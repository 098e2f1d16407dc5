#pragma once

#include "base/SystemLog.h"
#include "convert/FfmpegRun.h"
#include "library/converted/ConvertedCache.h"
#include "library/snapshot/ConversionPlan.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Makes the copies other Subsonic clients ask for, at a lower bit rate or in another format (MP3 or
// Opus), with FFmpeg, into the conversion cache beside the watch's copies. A client waits for its
// copy, so these run at the normal priority, ahead of the watch's conversions (idle priority): one
// run per copy however many ask for it, a quarter of the cores at once (two at least), the rest in
// turn. A copy no client waits for any more (every one has gone) is ended and removed, unless it is
// nearly done; one waiting its turn is dropped.
//
// A copy is written under a partial name and renamed once complete, so no client ever gets part of
// one; it is served with its length, and ranges of it, like any file. Room is made first under the
// cache's limit ("convertCacheLimit") by evicting the clients' copies least recently streamed; the
// watch's copies are the converter's to keep or evict. A run whose output gets no further for
// `stallAllowance` (a disk that does not answer, a file that makes FFmpeg spin) is ended as failed.
//
// Lives on the thread that makes it, which runs an event loop (the server's).
class Transcoder {
public:
    struct Options {
        QString program = QStringLiteral("ffmpeg");
        int parallel = 0; // 0: a quarter of the cores, two at least
        std::chrono::milliseconds stallAllowance{30000};
        std::function<int64_t()> cacheLimitBytes; // none: no limit
    };
    // A copy to make: the version of the source at `key` (ConvertedCache::clientCopyKey).
    struct Request {
        std::string key;
        ConversionJob job; // what to read, and the song's tags
        std::string format; // "mp3" or "opus"
        int kbps = 0;
    };
    struct Result {
        std::optional<std::string> path; // the ready copy; none: it could not be made
        QString problem;                 // why not
    };
    using Done = std::function<void(const Result&)>;
    // Whether the client that asked still waits for the copy.
    using Wanted = std::function<bool()>;

    // `log`: where a copy that cannot be made is told; none: not told.
    Transcoder(ConvertedCache cache, LogSink log, Options options, QObject* context);
    // Runs still going are ended and their partial files removed; their waiters are not called.
    ~Transcoder();
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    // Calls `done` on this thread once the copy is ready, or could not be made; not at all once
    // `wanted` says the client has gone (none: it always waits).
    void request(Request request, Done done, Wanted wanted = {});

    // The encoder and muxer of a format the clients may ask for; none for any other.
    static std::optional<FfmpegRun::Encoding> encodingOf(const std::string& format, int kbps);

private:
    struct Waiter {
        Done done;
        Wanted wanted;
        bool gone() const { return wanted && !wanted(); }
    };
    struct Running {
        Request request;
        std::unique_ptr<FfmpegRun> run;
        std::string partial;
        std::vector<Waiter> waiting;
    };

    void startMore();
    void start(Request request, std::vector<Waiter> waiting);
    // The clients that have gone are let go: a run no one waits for ends (unless nearly done),
    // and a copy waiting its turn that no one wants is dropped.
    void letGoOfTheGone();
    void finished(const std::string& key, bool succeeded);
    // The run is over: its waiters get `result`, and the next one starts.
    void end(Running& running, const Result& result);
    void checkStalls();
    // Makes room for `bytes` more under the limit; false when the watch's copies leave too little.
    bool makeRoom(int64_t bytes);
    void note(const QString& line) const; // to the log, when there is one

    ConvertedCache cache_;
    LogSink log_;
    Options options_;
    QObject* context_;
    std::unordered_map<std::string, Running> running_;
    std::deque<std::pair<Request, std::vector<Waiter>>> queued_;
    QTimer* watchdog_;
    bool programMissingLogged_ = false;
};
