#pragma once

#include "base/SettingsStore.h"
#include "base/SystemLog.h"
#include "library/ConvertedCache.h"
#include "library/LibrarySnapshot.h"

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

// Converts the songs a snapshot has waiting (FLAC, Ogg Vorbis, Opus, ...) into AAC in an MP4
// container with the `ffmpeg` program, into the conversion cache, and asks for the snapshot to be
// renewed as copies become ready: at once when a playlist becomes complete, otherwise at most every
// 30 s, and when the last one is done.
//
// Conversions run at idle priority (processor and disk), as many at once as there are cores but
// one, and are held while a transfer to the watch runs, so that the transfer always comes first. A copy is written under a partial name
// and renamed once complete and on disk; a partial file is never served, and one left by a killed
// bridge is removed at the next start. A song that cannot be decoded is logged once with the
// reason and not tried again until its file changes.
//
// The cache is bounded by the setting "convertCacheLimit" (bytes, default 20 GB): copies of songs no
// longer in any playlist go first, then the least recently streamed, and a copy being streamed
// (the streamer holds a shared lock on it) is never removed. A conversion that would need the room
// of a copy the playlists still use waits instead.
//
// Main thread only.
class Converter : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString program = QStringLiteral("ffmpeg");
        int parallel = 0; // 0: all cores but one, at least one
        std::chrono::milliseconds renewalInterval{30000};
        std::chrono::milliseconds renewalGap{2000}; // between two renewals, whatever asks
    };
    struct Progress {
        int64_t done = 0;   // converted in this round
        int64_t failed = 0; // could not be converted in this round
        int64_t total = 0;  // done, failed, running and waiting
        bool running = false;
        std::optional<QString> problem; // why conversions are held up
        bool operator==(const Progress&) const = default;
    };

    Converter(ConvertedCache cache, std::shared_ptr<SettingsStore> settings, LogSink log, Options options,
              QObject* parent = nullptr);
    ~Converter() override;

    // Each new snapshot: what waits for conversion, and which copies its playlists use.
    void setSnapshot(const SnapshotRef& snapshot);
    // While songs are being sent to the watch, conversions are held (stopped where they are) and
    // none starts: a transfer outranks them.
    void setTransferring(bool transferring);
    const Progress& progress() const { return progress_; }
    const ConvertedCache& cache() const { return cache_; }

    // The program's arguments for one conversion into `output`.
    static QStringList arguments(const ConversionJob& job, const std::string& output, int bitrateKbps);

signals:
    void progressChanged();
    // Copies are ready that the snapshot does not offer yet (or one it offers was removed).
    void renewalWanted();

private:
    struct Running {
        ConversionJob job;
        QProcess* process = nullptr;
        std::string partial;
    };

    void startMore();
    void start(ConversionJob job);
    void finished(const std::string& key, bool succeeded);
    void settle(const std::string& key); // a job ended, one way or the other
    void recordFailure(const ConversionJob& job, const QString& reason);
    // Removes copies until `bytes` more fit under the limit; copies the playlists use only when
    // `evenUsed`. False when they do not fit.
    bool makeRoom(int64_t bytes, bool evenUsed);
    static int64_t bytesOf(const std::vector<ConvertedCache::Copy>& copies);
    void requestRenewal(bool now);
    void emitRenewal();
    void updateProgress();
    void setProblem(std::optional<QString> problem);

    ConvertedCache cache_;
    std::shared_ptr<SettingsStore> settings_;
    LogSink log_;
    Options options_;
    std::deque<ConversionJob> queue_;
    std::unordered_map<std::string, Running> running_;
    std::unordered_set<std::string> settled_; // keys done or failed since start
    std::unordered_set<std::string> used_;    // keys of copies the playlists use or wait for
    // Playlists with songs waiting: the keys each still waits for.
    std::vector<std::unordered_set<std::string>> playlistsWaiting_;
    int64_t cacheBytes_ = 0;
    int64_t roundDone_ = 0;
    int64_t roundFailed_ = 0;
    bool programMissing_ = false;
    bool cacheFull_ = false;
    bool transferring_ = false;
    Progress progress_;
    QTimer renewalTimer_;
    std::chrono::steady_clock::time_point lastRenewal_{};
};
