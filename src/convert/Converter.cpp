#include "convert/Converter.h"

#include "base/UserSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString fromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Runs in the child between fork and exec: only async-signal-safe calls.
void lowerPriority() {
    struct sched_param parameters {};
    ::sched_setscheduler(0, SCHED_IDLE, &parameters);
    ::setpriority(PRIO_PROCESS, 0, 19);
    constexpr int whoProcess = 1, classIdle = 3, classShift = 13;
    ::syscall(SYS_ioprio_set, whoProcess, 0, classIdle << classShift);
    // A bridge that dies without cleaning up takes its conversions along.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

bool flushToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

// The key's part of a copy's name, for a track offered from the cache.
std::string keyOfLocation(const std::string& location) {
    const size_t slash = location.rfind('/');
    return ConvertedCache::keyOfReadyName(slash == std::string::npos ? location : location.substr(slash + 1));
}

} // namespace

Converter::Converter(ConvertedCache cache, std::shared_ptr<SettingsStore> settings, LogSink log, Options options,
                     QObject* parent)
    : QObject(parent), cache_(std::move(cache)), settings_(std::move(settings)), log_(std::move(log)),
      options_(std::move(options)) {
    if (options_.parallel <= 0) {
        // Conversions run at idle priority: they take only what nothing else wants.
        options_.parallel = std::max(1, QThread::idealThreadCount());
    }
    renewalTimer_.setSingleShot(true);
    connect(&renewalTimer_, &QTimer::timeout, this, &Converter::emitRenewal);
    watchdog_.setInterval(std::min<std::chrono::milliseconds>(std::chrono::milliseconds(1000),
                                                              std::max(options_.hangAllowance / 4,
                                                                       std::chrono::milliseconds(50))));
    connect(&watchdog_, &QTimer::timeout, this, &Converter::checkHangs);
    if (cache_.enabled()) {
        cache_.prepareFolder();
        cache_.removeStalePartials();
        cacheBytes_ = bytesOf(cache_.copies());
    }
}

Converter::~Converter() {
    // Whatever runs is stopped, and its partial file goes with it.
    for (auto& [key, running] : running_) {
        running.process->disconnect(this);
        running.process->kill(); // a held process too: SIGKILL needs no SIGCONT
        running.process->waitForFinished(2000);
        ::unlink(running.partial.c_str());
    }
}

QStringList Converter::arguments(const ConversionJob& job, const std::string& output, int bitrateKbps) {
    // "file:" keeps every path a path, whatever characters it holds.
    // Only local files are read: a crafted file cannot make a demuxer open other protocols.
    QStringList args = {"-nostdin", "-hide_banner", "-loglevel", "error", "-xerror", "-threads", "1",
                        "-protocol_whitelist", "file", "-i", "file:" + fromPath(job.source),
                        "-map", "0:a:0", "-vn", "-sn", "-dn", "-map_metadata", "-1", "-map_chapters", "-1"};
    auto tag = [&](const char* name, const std::optional<std::string>& value) {
        if (value && !value->empty()) {
            args << "-metadata" << QString::fromLatin1(name) + "=" + QString::fromStdString(*value);
        }
    };
    tag("title", job.title);
    tag("artist", job.artist);
    tag("album", job.album);
    args << "-c:a" << "aac" << "-b:a" << QString::number(bitrateKbps) + "k" << "-threads" << "1"
         << "-f" << "ipod" << "-y" << "file:" + fromPath(output);
    return args;
}

void Converter::setSnapshot(const SnapshotRef& snapshot) {
    if (!cache_.enabled()) {
        return;
    }
    // Each snapshot looks again: for the folder (it may have been deleted) and for the program
    // (it may have been installed since).
    cache_.prepareFolder();
    programMissing_ = false;
    used_.clear();
    for (const VividuPlaylist& playlist : snapshot->playlists) {
        for (const TrackRef& track : playlist.tracks) {
            if (track->converted) {
                used_.insert(keyOfLocation(track->location.str()));
            }
        }
    }
    const bool wasIdle = running_.empty() && queue_.empty();
    queue_.clear();
    playlistsWaiting_.clear();
    if (const auto& plan = snapshot->conversions) {
        // What the snapshot has waiting is planned again, whatever happened before: a copy that
        // was made meanwhile is found ready when its turn comes, one that went missing is made
        // again. One job per copy, however many tracks name the same file.
        const auto now = std::chrono::steady_clock::now();
        std::unordered_set<std::string> queued;
        for (const ConversionJob& job : plan->jobs) {
            used_.insert(job.key);
            const auto retry = retries_.find(job.key);
            if (retry != retries_.end() && now < retry->second.notBefore) {
                continue; // failed for a reason not its own; waits for its back-off
            }
            if (!running_.contains(job.key) && queued.insert(job.key).second) {
                queue_.push_back(job);
            }
        }
        for (const std::vector<uint32_t>& indexes : plan->playlists) {
            std::unordered_set<std::string> waiting;
            for (uint32_t index : indexes) {
                waiting.insert(plan->jobs[index].key);
            }
            playlistsWaiting_.push_back(std::move(waiting));
        }
    }
    if (wasIdle && !queue_.empty()) {
        roundDone_ = 0; // a new round of conversions
        roundFailed_ = 0;
    }
    // The limit may have been lowered: the least recently streamed copies go, and the snapshot
    // stops offering them.
    // Only a removal changes what the snapshot may offer: a copy that cannot go yet (a stalled
    // transfer holds it) asks for nothing, or every renewal would ask for the next.
    const int64_t before = cacheBytes_;
    cacheFull_ = false;
    makeRoom(0, true);
    if (cacheBytes_ < before) {
        requestRenewal(true);
    }
    startMore();
    updateProgress();
}

void Converter::setTransferring(bool transferring) {
    if (transferring == transferring_) {
        return;
    }
    transferring_ = transferring;
    if (transferring) {
        holdClock_.start();
    }
    for (auto& [key, running] : running_) {
        if (!transferring) {
            running.heldMs += holdClock_.elapsed(); // held time is not the song's
        }
        const qint64 pid = running.process->processId();
        if (pid > 0) {
            ::kill(static_cast<pid_t>(pid), transferring ? SIGSTOP : SIGCONT);
        }
    }
    if (!transferring) {
        startMore();
        updateProgress();
    }
}

void Converter::startMore() {
    if (programMissing_ || transferring_) {
        return;
    }
    while (static_cast<int>(running_.size()) < options_.parallel && !queue_.empty() && !cacheFull_) {
        ConversionJob job = queue_.front();
        // About what the copy will take; it is checked again once written.
        const int64_t estimate = job.durationMs * UserSettings::convertBitrateKbps(*settings_) / 8 + 65536;
        if (!makeRoom(estimate, false)) {
            cacheFull_ = true;
            const int64_t limit = UserSettings::convertCacheLimitBytes(*settings_);
            const int waiting = static_cast<int>(queue_.size());
            setProblem(QCoreApplication::translate("Converter",
                                                   "The conversion cache is full (setting convertCacheLimit, %1 "
                                                   "bytes); %n song(s) wait",
                                                   "", waiting)
                           .arg(limit));
            break;
        }
        queue_.pop_front();
        if (running_.contains(job.key)) {
            continue; // its copy is being made; every track that waits for it is served then
        }
        const ConvertedCache::Lookup now = cache_.lookup(job.source);
        if (now.state != ConvertedCache::Lookup::State::absent || now.key != job.key) {
            // Converted, failed or changed since the snapshot was built: the next one says.
            settle(job.key);
            continue;
        }
        start(std::move(job));
    }
    if (!cacheFull_ && !programMissing_) {
        setProblem(retryProblem_);
    }
}

void Converter::start(ConversionJob job) {
    Running running;
    running.partial = cache_.partialPath(job.key, static_cast<long>(::getpid()));
    running.process = new QProcess(this);
    running.process->setProgram(options_.program);
    running.process->setArguments(arguments(job, running.partial, UserSettings::convertBitrateKbps(*settings_)));
    running.process->setStandardOutputFile(QProcess::nullDevice());
    running.process->setChildProcessModifier(lowerPriority);
    const std::string key = job.key;
    QProcess* process = running.process;
    connect(process, &QProcess::finished, this,
            [this, key](int exitCode, QProcess::ExitStatus status) { finished(key, status, exitCode); });
    connect(process, &QProcess::errorOccurred, this, [this, key, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            programDidNotStart(key, process);
        }
    });
    running.job = std::move(job);
    running.clock.start();
    running_.emplace(key, std::move(running));
    if (!watchdog_.isActive()) {
        watchdog_.start();
    }
    process->start();
}

void Converter::programDidNotStart(const std::string& key, QProcess* process) {
    const auto found = running_.find(key);
    if (found == running_.end() || found->second.process != process) {
        return;
    }
    // No FFmpeg: the songs wait, nothing is marked as failed; the next snapshot looks again.
    Running failed = std::move(found->second);
    running_.erase(found);
    failed.process->deleteLater();
    queue_.push_front(std::move(failed.job));
    programMissing_ = true;
    if (!programMissingLogged_) {
        programMissingLogged_ = true;
        log_(QStringLiteral("OrvellaVividu: cannot convert songs for the watch: %1 did not start (%2)")
                 .arg(options_.program, failed.process->errorString()));
    }
    setProblem(QCoreApplication::translate("Converter", "Songs in FLAC, Ogg and other formats need FFmpeg to reach the watch: "
                                                         "install the ffmpeg package, then Refresh"));
    updateProgress();
}

void Converter::finished(const std::string& key, QProcess::ExitStatus status, int exitCode) {
    const auto found = running_.find(key);
    if (found == running_.end()) {
        return;
    }
    Running done = std::move(found->second);
    running_.erase(found);
    done.process->deleteLater();
    if (running_.empty()) {
        watchdog_.stop();
    }
    const std::string ready = cache_.readyPath(key);
    const bool succeeded = status == QProcess::NormalExit && exitCode == 0;
    struct stat info {};
    int storeError = 0;
    if (succeeded && ::stat(done.partial.c_str(), &info) == 0 && info.st_size > 0) {
        if (::chmod(done.partial.c_str(), 0600) == 0 && flushToDisk(done.partial) &&
            ::rename(done.partial.c_str(), ready.c_str()) == 0) {
            cacheBytes_ += static_cast<int64_t>(info.st_size);
            ++roundDone_;
            retries_.erase(key);
            retryProblem_.reset(); // the disk has room again, the program runs
            makeRoom(0, false);
            settle(key);
            startMore();
            updateProgress();
            return;
        }
        storeError = errno;
    }
    ::unlink(done.partial.c_str());
    QString said = QString::fromUtf8(done.process->readAllStandardError()).trimmed();
    said = said.section(QLatin1Char('\n'), -1).trimmed().left(300); // the last word is the one that counts
    struct statvfs disk {};
    const bool haveDisk = ::statvfs(cache_.folder().c_str(), &disk) == 0;
    const int64_t freeBytes = haveDisk ? static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize) : 0;
    const bool diskFull = storeError == ENOSPC || said.contains(QLatin1String("No space left on device")) ||
                          (haveDisk && freeBytes < 1024 * 1024);
    if (done.timedOut) {
        // It ran four times as long as the song and more: the song's own failure.
        recordFailure(done.job, QStringLiteral("ffmpeg ran far longer than the song needs (%1 s) and was ended")
                                    .arg(done.clock.elapsed() / 1000));
    } else if (diskFull) {
        retryLater(done.job, QCoreApplication::translate("Converter", "The disk of the conversion cache is full (%1, %2 MB free): "
                                                                       "conversions wait until there is room")
                                 .arg(fromPath(cache_.folder()))
                                 .arg(freeBytes / 1'000'000));
    } else if (status == QProcess::CrashExit) {
        retryLater(done.job, QCoreApplication::translate("Converter", "ffmpeg was stopped by a signal while converting \"%1\"; it is tried "
                                                                       "again later")
                                 .arg(fromPath(done.job.source)));
    } else if (said.contains(QLatin1String("Cannot allocate memory")) || storeError != 0 || succeeded) {
        const QString why = storeError != 0 ? QString::fromLocal8Bit(std::strerror(storeError))
                            : succeeded     ? QCoreApplication::translate("Converter", "the converted file was empty")
                                            : said;
        retryLater(done.job, QCoreApplication::translate("Converter", "A song could not be converted for a reason not its own (%1); it is "
                                                                       "tried again later")
                                 .arg(why));
    } else {
        recordFailure(done.job, said.isEmpty() ? QStringLiteral("ffmpeg exited with status %1").arg(exitCode) : said);
    }
    settle(key);
    startMore();
    updateProgress();
}

void Converter::retryLater(const ConversionJob& job, const QString& reason) {
    Retry& retry = retries_[job.key];
    ++retry.attempts;
    const auto wait = std::min<std::chrono::milliseconds>(options_.retryAfter * (1LL << std::min(retry.attempts - 1, 10)),
                                                          std::chrono::hours(1));
    retry.notBefore = std::chrono::steady_clock::now() + wait;
    ++roundFailed_;
    log_(QStringLiteral("OrvellaVividu: ") + reason);
    retryProblem_ = reason;
    setProblem(reason);
}

void Converter::checkHangs() {
    for (auto& [key, running] : running_) {
        const qint64 held = running.heldMs + (transferring_ ? holdClock_.elapsed() : 0);
        const qint64 limit = running.job.durationMs * options_.hangFactor + options_.hangAllowance.count();
        if (!running.timedOut && running.clock.elapsed() - held > limit) {
            running.timedOut = true;
            running.process->kill(); // a held process too: SIGKILL needs no SIGCONT
        }
    }
}

void Converter::settle(const std::string& key) {
    bool playlistComplete = false;
    for (auto& waiting : playlistsWaiting_) {
        if (waiting.erase(key) && waiting.empty()) {
            playlistComplete = true;
        }
    }
    std::erase_if(playlistsWaiting_, [](const auto& waiting) { return waiting.empty(); });
    requestRenewal(playlistComplete || (queue_.empty() && running_.empty()));
}

void Converter::recordFailure(const ConversionJob& job, const QString& reason) {
    ++roundFailed_;
    // The note keeps it from being tried again until the file changes (its key changes then).
    cache_.markFailed(job.key, job.source, reason);
    log_(QStringLiteral("OrvellaVividu: could not convert \"%1\" for the watch: %2").arg(fromPath(job.source), reason));
}

int64_t Converter::bytesOf(const std::vector<ConvertedCache::Copy>& copies) {
    int64_t total = 0;
    for (const ConvertedCache::Copy& copy : copies) {
        total += copy.size;
    }
    return total;
}

bool Converter::makeRoom(int64_t bytes, bool evenUsed) {
    const int64_t limit = UserSettings::convertCacheLimitBytes(*settings_);
    if (cacheBytes_ + bytes <= limit) {
        return true; // the common case costs no look at the folder
    }
    std::vector<ConvertedCache::Copy> found = cache_.copies();
    cacheBytes_ = bytesOf(found);
    // Copies the playlists no longer use go first, then the least recently streamed.
    const auto used = [this](const ConvertedCache::Copy& copy) { return used_.contains(copy.key); };
    std::sort(found.begin(), found.end(), [&used](const ConvertedCache::Copy& a, const ConvertedCache::Copy& b) {
        if (used(a) != used(b)) {
            return !used(a);
        }
        return std::tie(a.streamed.tv_sec, a.streamed.tv_nsec) < std::tie(b.streamed.tv_sec, b.streamed.tv_nsec);
    });
    for (const ConvertedCache::Copy& copy : found) {
        if (cacheBytes_ + bytes <= limit || (used(copy) && !evenUsed)) {
            break;
        }
        if (ConvertedCache::evict(copy.path)) {
            cacheBytes_ -= copy.size;
        }
    }
    return cacheBytes_ + bytes <= limit;
}

void Converter::requestRenewal(bool now) {
    using namespace std::chrono;
    const auto sinceLast = duration_cast<milliseconds>(steady_clock::now() - lastRenewal_);
    const milliseconds wait = now ? std::max(milliseconds(0), options_.renewalGap - sinceLast) : options_.renewalInterval;
    if (!renewalTimer_.isActive() || renewalTimer_.remainingTimeAsDuration() > wait) {
        renewalTimer_.start(wait);
    }
}

void Converter::emitRenewal() {
    lastRenewal_ = std::chrono::steady_clock::now();
    emit renewalWanted();
}

void Converter::setProblem(std::optional<QString> problem) {
    if (progress_.problem != problem) {
        progress_.problem = std::move(problem);
        emit progressChanged();
    }
}

void Converter::updateProgress() {
    Progress next = progress_;
    next.done = roundDone_;
    next.failed = roundFailed_;
    next.running = !running_.empty();
    next.total = roundDone_ + roundFailed_ + static_cast<int64_t>(running_.size() + queue_.size());
    if (!(next == progress_)) {
        progress_ = std::move(next);
        emit progressChanged();
    }
}
