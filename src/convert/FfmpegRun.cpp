#include "convert/FfmpegRun.h"

#include <QFile>
#include <algorithm>
#include <csignal>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString fromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Run in the child between fork and exec: only async-signal-safe calls.
void ownGroup() {
    // A bridge that dies without cleaning up takes its conversions along.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A group of its own: Ctrl-C in a terminal, or a signal to the bridge's group, reaches the
    // bridge, which ends its conversions itself; FFmpeg is never stopped behind its back.
    ::setpgid(0, 0);
}

void lowerPriority() {
    struct sched_param parameters {};
    ::sched_setscheduler(0, SCHED_IDLE, &parameters);
    ::setpriority(PRIO_PROCESS, 0, 19);
    constexpr int whoProcess = 1, classIdle = 3, classShift = 13;
    ::syscall(SYS_ioprio_set, whoProcess, 0, classIdle << classShift);
    ownGroup();
}

} // namespace

FfmpegRun::FfmpegRun(const QString& program, const ConversionJob& job, const std::string& output,
                     const Encoding& encoding, Callbacks callbacks, QObject* parent)
    : process_(new QProcess(parent)) {
    process_->setProgram(program);
    process_->setArguments(arguments(job, output, encoding));
    process_->setChildProcessModifier(encoding.idle ? lowerPriority : ownGroup);
    QObject::connect(process_, &QProcess::readyReadStandardOutput, process_, [this] { readProgress(); });
    QObject::connect(process_, &QProcess::finished, process_,
                     [finished = std::move(callbacks.finished)](int exitCode, QProcess::ExitStatus status) {
                         finished(status, exitCode);
                     });
    QObject::connect(process_, &QProcess::errorOccurred, process_,
                     [failedToStart = std::move(callbacks.failedToStart)](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             failedToStart();
                         }
                     });
}

FfmpegRun::~FfmpegRun() {
    if (process_->state() != QProcess::NotRunning) {
        process_->disconnect(); // what it says as it ends is no one's news
        process_->kill();       // a held process too: SIGKILL needs no SIGCONT
        process_->waitForFinished(2000);
    }
    // Later: a run may end from within the process's own signal.
    process_->deleteLater();
}

QStringList FfmpegRun::arguments(const ConversionJob& job, const std::string& output, const Encoding& encoding) {
    // "file:" keeps every path a path, whatever characters it holds.
    // Only local files are read: a crafted file cannot make a demuxer open other protocols.
    QStringList threads;
    if (encoding.threads > 0) {
        threads << "-threads" << QString::number(encoding.threads);
    }
    QStringList args = QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-xerror"} + threads +
                       QStringList{"-protocol_whitelist", "file", "-progress", "pipe:1"};
    if (job.segment) {
        // Seeking before the input while transcoding is exact (FFmpeg decodes from the key point
        // before and drops what precedes): the copy starts and ends on the segment's samples. FFmpeg
        // reads times to the microsecond, well within a sample.
        const auto seconds = [](int64_t ns) {
            const int64_t us = (ns + 500) / 1000;
            return QString::number(us / 1'000'000) + QLatin1Char('.') +
                   QString::number(us % 1'000'000).rightJustified(6, QLatin1Char('0'));
        };
        args << "-ss" << seconds(job.segment->startNs);
        if (job.segment->lengthNs > 0) {
            args << "-t" << seconds(job.segment->lengthNs);
        }
    }
    args << "-i" << "file:" + fromPath(job.source);
    args << "-map" << "0:a:0" << "-vn" << "-sn" << "-dn" << "-map_metadata" << "-1" << "-map_chapters" << "-1";
    auto tag = [&](const char* name, const std::optional<std::string>& value) {
        if (value && !value->empty()) {
            args << "-metadata" << QString::fromLatin1(name) + "=" + QString::fromStdString(*value);
        }
    };
    tag("title", job.title);
    tag("artist", job.artist);
    tag("album", job.album);
    args << "-c:a" << encoding.codec << "-b:a" << QString::number(encoding.bitrateKbps) + "k" << threads
         << "-f" << encoding.muxer << "-y" << "file:" + fromPath(output);
    return args;
}

void FfmpegRun::start() {
    clock_.start();
    process_->start();
}

void FfmpegRun::hold(bool held) {
    if (held == held_) {
        return;
    }
    held_ = held;
    if (held) {
        holdClock_.start();
    } else {
        heldMs_ += holdClock_.elapsed();
    }
    const qint64 pid = process_->processId();
    if (pid > 0) {
        ::kill(static_cast<pid_t>(pid), held ? SIGSTOP : SIGCONT);
    }
}

void FfmpegRun::endAsHung() {
    timedOut_ = true;
    process_->kill(); // a held process too: SIGKILL needs no SIGCONT
}

void FfmpegRun::endAsStalled() {
    stalled_ = true;
    process_->kill();
}

void FfmpegRun::readProgress() {
    // Lines of key=value, a block every half second: out_time_us says how far the output got.
    progressLine_ += process_->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = progressLine_.indexOf('\n')) >= 0) {
        const QByteArray line = progressLine_.left(end).trimmed();
        progressLine_.remove(0, end + 1);
        if (!line.startsWith("out_time_us=")) {
            continue;
        }
        bool ok = false;
        const qint64 at = line.mid(12).toLongLong(&ok);
        if (ok && at > outTimeUs_) {
            outTimeUs_ = at;
            progressAtMs_ = ranMs();
            cpuAtProgressMs_ = cpuMs();
        }
    }
    if (progressLine_.size() > 4096) {
        progressLine_.clear(); // no line is that long
    }
}

qint64 FfmpegRun::cpuMs() const {
    const qint64 pid = process_->processId();
    if (pid <= 0) {
        return 0;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // After the command's name in brackets: state is field 3, utime and stime fields 14 and 15.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return 0;
    }
    static const long ticks = ::sysconf(_SC_CLK_TCK);
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / std::max(1L, ticks);
}

qint64 FfmpegRun::cpuSinceProgressMs() { return cpuMs() - cpuAtProgressMs_; }

qint64 FfmpegRun::sinceProgressMs() const { return ranMs() - progressAtMs_; }

qint64 FfmpegRun::ranMs() const { return clock_.elapsed() - heldMs_ - (held_ ? holdClock_.elapsed() : 0); }

QString FfmpegRun::lastWords() const {
    const QString said = QString::fromUtf8(process_->readAllStandardError()).trimmed();
    return said.section(QLatin1Char('\n'), -1).trimmed().left(300);
}
