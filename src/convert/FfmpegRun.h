#pragma once

#include "library/snapshot/ConversionPlan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

// One FFmpeg process converting one song into `output`: at idle priority (processor and disk),
// ended with the bridge, held (stopped where it is) while a transfer to the watch moves bytes.
// It reads local files only, whatever a file's contents ask for. Main thread only.
class FfmpegRun {
public:
    struct Callbacks {
        std::function<void(QProcess::ExitStatus status, int exitCode)> finished;
        std::function<void()> failedToStart;
    };

    FfmpegRun(const QString& program, const ConversionJob& job, const std::string& output, int bitrateKbps,
              Callbacks callbacks, QObject* parent);
    // Kills a process that still runs (a held one too); its output is the caller's to remove.
    ~FfmpegRun();
    FfmpegRun(const FfmpegRun&) = delete;
    FfmpegRun& operator=(const FfmpegRun&) = delete;

    // The program's arguments for one conversion into `output`.
    static QStringList arguments(const ConversionJob& job, const std::string& output, int bitrateKbps);

    void start();
    // Stops the process where it is, or lets it go on; held time is not the song's.
    void hold(bool held);
    // Ends it now; `timedOut` says it was the watchdog.
    void endAsHung();
    bool timedOut() const { return timedOut_; }
    // Time it ran since the start, less the time it was held.
    qint64 ranMs() const;
    qint64 sinceStartMs() const { return clock_.elapsed(); }
    // The last line it wrote to stderr (the last word is the one that counts), at most 300 characters.
    QString lastWords() const;
    QString errorString() const { return process_->errorString(); }

private:
    QProcess* process_;
    QElapsedTimer clock_;
    QElapsedTimer holdClock_;
    bool held_ = false;
    qint64 heldMs_ = 0;
    bool timedOut_ = false;
};
