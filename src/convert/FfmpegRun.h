#pragma once

#include "library/snapshot/ConversionPlan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

// One FFmpeg process converting one song into `output`: at idle priority (processor and disk) for
// the watch's copies, at the normal one for a copy a client waits for, in a process group of its own (a Ctrl-C in the bridge's terminal reaches the bridge, which ends it),
// ended with the bridge, held (stopped where it is) while a transfer to the watch moves bytes.
// It reads local files only, whatever a file's contents ask for. It reports its progress
// (`-progress`), by which a hang is told from slow work. Main thread only.
class FfmpegRun {
public:
    struct Callbacks {
        std::function<void(QProcess::ExitStatus status, int exitCode)> finished;
        std::function<void()> failedToStart;
    };

    // What the copy is: the watch's AAC in an MP4 container, or what a client asked for.
    struct Encoding {
        QString codec = QStringLiteral("aac");
        QString muxer = QStringLiteral("ipod");
        int bitrateKbps = 256;
        bool idle = true; // at idle priority; else as the bridge runs
        int threads = 1;  // for decoding and encoding; 0: as many as FFmpeg likes
    };

    FfmpegRun(const QString& program, const ConversionJob& job, const std::string& output, const Encoding& encoding,
              Callbacks callbacks, QObject* parent);
    // Kills a process that still runs (a held one too); its output is the caller's to remove.
    ~FfmpegRun();
    FfmpegRun(const FfmpegRun&) = delete;
    FfmpegRun& operator=(const FfmpegRun&) = delete;

    // The program's arguments for one conversion into `output`.
    static QStringList arguments(const ConversionJob& job, const std::string& output, const Encoding& encoding);

    void start();
    // Stops the process where it is, or lets it go on; held time is not the song's.
    void hold(bool held);
    // Ends it now; `timedOut` says it was the watchdog, for a hang of its own (it worked without
    // getting further).
    void endAsHung();
    bool timedOut() const { return timedOut_; }
    // Ends it now, for getting nowhere without working (a disk that does not answer, a computer
    // too busy to give it time): not the song's doing.
    void endAsStalled();
    bool stalled() const { return stalled_; }
    // The processor time it used since its output last got further (or since the start).
    qint64 cpuSinceProgressMs();
    // The time since its output last got further (or since the start), less the time it was held.
    qint64 sinceProgressMs() const;
    // How far into the song its output got, in milliseconds; 0 before its first report.
    qint64 outputMs() const { return outTimeUs_ > 0 ? outTimeUs_ / 1000 : 0; }
    // Time it ran since the start, less the time it was held.
    qint64 ranMs() const;
    qint64 sinceStartMs() const { return clock_.elapsed(); }
    // The last line it wrote to stderr (the last word is the one that counts), at most 300 characters.
    QString lastWords() const;
    QString errorString() const { return process_->errorString(); }

private:
    void readProgress();
    qint64 cpuMs() const; // its processor time so far, from /proc

    QProcess* process_;
    QByteArray progressLine_;
    qint64 outTimeUs_ = -1;    // how far its output got
    qint64 progressAtMs_ = 0;  // ranMs() when it last got further
    qint64 cpuAtProgressMs_ = 0;
    bool stalled_ = false;
    QElapsedTimer clock_;
    QElapsedTimer holdClock_;
    bool held_ = false;
    qint64 heldMs_ = 0;
    bool timedOut_ = false;
};
