#pragma once

#include "convert/ConversionProgress.h"

#include "base/SettingsStore.h"
#include "base/SystemLog.h"
#include "convert/ConversionQueue.h"
#include "convert/FfmpegRun.h"
#include "convert/FfmpegVersion.h"
#include "convert/RunOutcome.h"
#include "library/converted/ConvertedCache.h"
#include "library/snapshot/LibrarySnapshot.h"

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <optional>
#include <unordered_map>

// Converts the songs a snapshot has waiting (FLAC, Ogg Vorbis, Opus, ...) into AAC in an MP4
// container with the `ffmpeg` program, into the conversion cache, and asks for the snapshot to be
// renewed as copies become ready: at once when a playlist becomes complete, otherwise at most every
// 30 s, and when the last one is done.
//
// Conversions run at idle priority (processor and disk), as many at once as there are cores, one
// per copy however many tracks wait for it, and are held while a transfer to the watch moves bytes,
// so that the transfer always comes first. A copy is written under a partial name and renamed once
// complete and on disk; a partial file is never served, and one left by a killed bridge is removed
// at the next start. Every new snapshot plans again what is missing (a copy evicted or deleted is
// made again, the folder recreated, a program installed meanwhile found).
//
// A song that cannot be decoded (the program ends with an error, or runs far longer than the song
// could need) is logged once with the reason and not tried again until its file changes. A failure
// that is not the song's (a full disk, a program killed by a signal, no memory) leaves no note: the
// song is tried again at a later snapshot, after a back-off, and the reason is shown. The program
// reads local files only, whatever a file's contents ask for.
//
// The cache is bounded by the setting "convertCacheLimit" (bytes, default 20 GB): copies of songs no
// longer in any playlist (and the copies made for other clients, by the Transcoder) go first, then
// the least recently streamed, and a copy being streamed
// (the streamer holds a shared lock on it) is never removed. A conversion that would need the room
// of a copy the playlists still use waits instead.
//
// Main thread only.
class Converter : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString program = QStringLiteral("ffmpeg");
        int parallel = 0; // 0: all cores
        std::chrono::milliseconds renewalInterval{30000};
        std::chrono::milliseconds renewalGap{2000}; // between two renewals, whatever asks
        // A conversion is judged by its progress, never by the clock: one that uses this much
        // processor time without getting further is ended as the song's failure (a file that
        // makes FFmpeg spin); one that gets nowhere for `stallAllowance` without working (a disk
        // that does not answer, a computer too busy to give it time) is ended and tried later.
        std::chrono::milliseconds hangAllowance{60000};
        std::chrono::milliseconds stallAllowance{600000};
        // The first wait before a song whose conversion failed for another reason than itself is
        // tried again; it doubles with each failure, up to an hour.
        std::chrono::milliseconds retryAfter{30000};
        // The bytes free on the disk of a folder; none: statvfs(3).
        std::function<std::optional<int64_t>(const std::string& folder)> freeSpace;
    };
    using Progress = ConversionProgress;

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

signals:
    void progressChanged();
    // Copies are ready that the snapshot does not offer yet (or one it offers was removed).
    void renewalWanted();

private:
    struct Running {
        ConversionJob job;
        std::unique_ptr<FfmpegRun> run;
        std::string partial;
    };

    void startMore();
    void start(ConversionJob job);
    void finished(const std::string& key, QProcess::ExitStatus status, int exitCode);
    void programDidNotStart(const std::string& key);
    // A failure that is not the song's: tried again after a back-off, with `reason` shown.
    void retryLater(const ConversionJob& job, const QString& reason);
    void writePendingNotes();
    int64_t estimateOf(const ConversionJob& job) const;
    // After a full disk: whether evicting copies no song uses made room for the one that failed.
    bool roomFreedFor(const RunOutcome::Facts& facts);
    // Ends conversions that have run far longer than their songs could need.
    void checkHangs();
    void settle(const std::string& key); // a job ended, one way or the other
    void recordFailure(const ConversionJob& job, const QString& reason);
    // Removes copies until `bytes` more fit under the limit; copies the playlists use only when
    // `evenUsed`. False when they do not fit.
    bool makeRoom(int64_t bytes, bool evenUsed);
    void requestRenewal(bool now);
    void emitRenewal();
    void updateProgress();
    void setProblem(std::optional<QString> problem);

    ConvertedCache cache_;
    std::shared_ptr<SettingsStore> settings_;
    LogSink log_;
    Options options_;
    ConversionQueue queue_;
    std::unordered_map<std::string, Running> running_;
    std::optional<QString> retryProblem_; // the last failure not a song's own, until a success
    int64_t cacheBytes_ = 0;
    int64_t roundDone_ = 0;
    int64_t roundFailed_ = 0;
    bool programMissing_ = false;
    bool programMissingLogged_ = false;
    bool cacheFull_ = false;
    bool transferring_ = false;
    Progress progress_;
    QTimer renewalTimer_;
    QTimer retryTimer_; // plans the snapshot's songs again once a back-off ends
    FfmpegVersion* version_; // a failure note names it
    std::vector<std::pair<ConversionJob, QString>> pendingNotes_; // failures before it was known
    SnapshotRef snapshot_;
    QTimer watchdog_;
    std::chrono::steady_clock::time_point lastRenewal_{};
};
