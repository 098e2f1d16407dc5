#include "convert/Converter.h"

#include "base/UserSettings.h"
#include "convert/RunOutcome.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString fromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

bool flushToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

} // namespace

Converter::Converter(ConvertedCache cache, std::shared_ptr<SettingsStore> settings, LogSink log, Options options,
                     QObject* parent)
    : QObject(parent), cache_(std::move(cache)), settings_(std::move(settings)), log_(std::move(log)),
      options_(std::move(options)) {
    version_ = new FfmpegVersion(options_.program, [this](const QString& version) {
        if (cache_.setProgramVersion(version)) {
            requestRenewal(true); // the songs another FFmpeg failed on are offered to this one
        }
        writePendingNotes();
    }, this);
    if (options_.parallel <= 0) {
        // Conversions run at idle priority: they take only what nothing else wants.
        options_.parallel = std::max(1, QThread::idealThreadCount());
    }
    renewalTimer_.setSingleShot(true);
    connect(&renewalTimer_, &QTimer::timeout, this, &Converter::emitRenewal);
    // A song that failed for a reason not its own (a full disk, ...) is tried again by itself, not
    // only when the library next changes.
    retryTimer_.setSingleShot(true);
    retryTimer_.setTimerType(Qt::PreciseTimer); // never before the back-off ends, or it finds nothing due
    connect(&retryTimer_, &QTimer::timeout, this, [this] {
        if (snapshot_) {
            setSnapshot(snapshot_);
        }
    });
    watchdog_.setInterval(std::min<std::chrono::milliseconds>(
        std::chrono::milliseconds(1000),
        std::max(std::min(options_.hangAllowance, options_.stallAllowance) / 4, std::chrono::milliseconds(50))));
    connect(&watchdog_, &QTimer::timeout, this, &Converter::checkHangs);
    if (cache_.enabled()) {
        cache_.prepareFolder();
        cache_.removeStalePartials();
        cacheBytes_ = ConvertedCache::bytesOf(cache_.copies());
    }
}

Converter::~Converter() {
    // Whatever runs is stopped, and its partial file goes with it.
    for (auto& [key, running] : running_) {
        running.run.reset();
        ::unlink(running.partial.c_str());
    }
    delete version_; // a probe still running ends; failures noted meanwhile are written without it
    version_ = nullptr;
    writePendingNotes();
}

void Converter::setSnapshot(const SnapshotRef& snapshot) {
    if (!cache_.enabled()) {
        return;
    }
    // Each snapshot looks again: for the folder (it may have been deleted) and for the program
    // (it may have been installed since).
    cache_.prepareFolder();
    snapshot_ = snapshot;
    programMissing_ = false;
    if (snapshot->conversions || snapshot->unconvertibleCount > 0) {
        version_->ask(); // once: which FFmpeg converts, and whether the notes of another one still stand
    }
    const bool wasIdle = running_.empty() && queue_.empty();
    queue_.plan(*snapshot, [this](const std::string& key) { return running_.contains(key); },
                std::chrono::steady_clock::now());
    if (wasIdle && !queue_.empty()) {
        roundDone_ = 0; // a new round of conversions
        roundFailed_ = 0;
    }
    // The limit may have been lowered: the least recently streamed copies go, and the snapshot
    // stops offering them.
    // Only a removal changes what the snapshot may offer: a copy that cannot go yet (a stalled
    // transfer holds it) asks for nothing, or every renewal would ask for the next.
    // The copies the server made for other clients meanwhile count too.
    cacheBytes_ = ConvertedCache::bytesOf(cache_.copies());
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
    for (auto& [key, running] : running_) {
        running.run->hold(transferring);
    }
    if (!transferring) {
        startMore();
        updateProgress();
    }
}

void Converter::writePendingNotes() {
    if (pendingNotes_.empty()) {
        return;
    }
    for (const auto& [job, reason] : std::exchange(pendingNotes_, {})) {
        cache_.markFailed(job.key, job.source, reason, version_ ? version_->version().value_or(QString()) : QString());
    }
    requestRenewal(true);
}

void Converter::startMore() {
    if (programMissing_ || transferring_) {
        return;
    }

    // A song whose copy does not fit waits, and the others go on: only what cannot fit waits
    // for room. Once one estimate did not fit, a larger one is not asked about again.
    std::vector<ConversionJob> noRoom;
    int64_t smallestMisfit = INT64_MAX;
    while (static_cast<int>(running_.size()) < options_.parallel && !queue_.empty()) {
        ConversionJob job = queue_.front();
        queue_.popFront();
        // About what the copy will take; it is checked again once written.
        const int64_t estimate = estimateOf(job);
        if (estimate >= smallestMisfit || !makeRoom(estimate, false)) {
            smallestMisfit = std::min(smallestMisfit, estimate);
            noRoom.push_back(std::move(job));
            continue;
        }
        if (running_.contains(job.key)) {
            continue; // its copy is being made; every track that waits for it is served then
        }
        const ConvertedCache::Lookup now = cache_.lookup(job.source, job.segment);
        if (now.state != ConvertedCache::Lookup::State::absent || now.key != job.key) {
            // Converted, failed or changed since the snapshot was built: the next one says.
            settle(job.key);
            continue;
        }
        start(std::move(job));
    }
    cacheFull_ = !noRoom.empty();
    if (cacheFull_) {
        const int64_t limit = UserSettings::convertCacheLimitBytes(*settings_);
        const int waiting = static_cast<int>(noRoom.size());
        setProblem(QCoreApplication::translate("Converter",
                                               "The conversion cache is full (setting convertCacheLimit, %1 "
                                               "bytes); %n song(s) wait",
                                               "", waiting)
                       .arg(limit));
        for (auto job = noRoom.rbegin(); job != noRoom.rend(); ++job) {
            queue_.pushFront(std::move(*job)); // in their order, for the next round
        }
    } else if (!programMissing_) {
        setProblem(retryProblem_);
    }
}

void Converter::start(ConversionJob job) {
    Running running;
    running.partial = cache_.partialPath(job.key, static_cast<long>(::getpid()));
    const std::string key = job.key;
    FfmpegRun::Callbacks callbacks;
    callbacks.finished = [this, key](QProcess::ExitStatus status, int exitCode) { finished(key, status, exitCode); };
    callbacks.failedToStart = [this, key] { programDidNotStart(key); };
    FfmpegRun::Encoding encoding;
    encoding.bitrateKbps = UserSettings::convertBitrateKbps(*settings_);
    running.run = std::make_unique<FfmpegRun>(options_.program, job, running.partial, encoding, std::move(callbacks), this);
    FfmpegRun* run = running.run.get();
    running.job = std::move(job);
    running_.emplace(key, std::move(running));
    if (!watchdog_.isActive()) {
        watchdog_.start();
    }
    run->start();
}

void Converter::programDidNotStart(const std::string& key) {
    const auto found = running_.find(key);
    if (found == running_.end()) {
        return;
    }
    // No FFmpeg: the songs wait, nothing is marked as failed; the next snapshot looks again.
    Running failed = std::move(found->second);
    running_.erase(found);
    queue_.pushFront(std::move(failed.job));
    programMissing_ = true;
    if (!programMissingLogged_) {
        programMissingLogged_ = true;
        log_(QStringLiteral("OrvellaVividu: cannot convert songs for the watch: %1 did not start (%2)")
                 .arg(options_.program, failed.run->errorString()));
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
            queue_.succeeded(key);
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
    RunOutcome::Facts facts;
    facts.timedOut = done.run->timedOut();
    facts.stalled = done.run->stalled();
    facts.crashed = status == QProcess::CrashExit;
    facts.exitCode = exitCode;
    facts.said = done.run->lastWords();
    facts.storeError = storeError;
    facts.exitedWell = succeeded;
    if (options_.freeSpace) {
        facts.freeBytes = options_.freeSpace(cache_.folder());
    } else if (struct statvfs disk {}; ::statvfs(cache_.folder().c_str(), &disk) == 0) {
        facts.freeBytes = static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize);
    }
    facts.ranSeconds = done.run->sinceStartMs() / 1000;
    facts.neededBytes = estimateOf(done.job);
    facts.cacheFolder = fromPath(cache_.folder());
    facts.source = fromPath(done.job.source);
    const RunOutcome outcome = RunOutcome::of(facts);
    if (outcome.diskFull && roomFreedFor(facts)) {
        queue_.pushFront(std::move(done.job)); // at once, into the room made
        startMore();
        updateProgress();
        return;
    }
    if (outcome.fault == RunOutcome::Fault::song) {
        recordFailure(done.job, outcome.reason);
    } else {
        retryLater(done.job, outcome.reason);
    }
    settle(key);
    startMore();
    updateProgress();
}

int64_t Converter::estimateOf(const ConversionJob& job) const {
    return job.durationMs * UserSettings::convertBitrateKbps(*settings_) / 8 + 65536;
}

bool Converter::roomFreedFor(const RunOutcome::Facts& facts) {
    // The cache's own eviction first: copies that no song of the library uses any more go, the
    // least recently streamed first, until the copy fits with a little to spare.
    const int64_t shortfall = facts.neededBytes + (1 << 20) - facts.freeBytes.value_or(0);
    if (shortfall <= 0 || !facts.freeBytes) {
        return false;
    }
    const int64_t before = cacheBytes_;
    cacheBytes_ = cache_.makeRoom(shortfall, before, [this](const std::string& key) { return queue_.isUsed(key); }, false);
    if (before - cacheBytes_ < shortfall) {
        return false;
    }
    log_(QStringLiteral("OrvellaVividu: the disk of the conversion cache was full: copies no song uses any more made "
                        "room (%1 MB)")
             .arg((before - cacheBytes_) / 1'000'000));
    requestRenewal(true);
    return true;
}

void Converter::retryLater(const ConversionJob& job, const QString& reason) {
    const std::chrono::milliseconds wait = queue_.backOff(job.key, options_.retryAfter, std::chrono::steady_clock::now());
    if (!retryTimer_.isActive() || retryTimer_.remainingTimeAsDuration() > wait) {
        retryTimer_.start(wait + std::chrono::milliseconds(20));
    }
    ++roundFailed_;
    log_(QStringLiteral("OrvellaVividu: ") + reason);
    retryProblem_ = reason;
    setProblem(reason);
}

void Converter::checkHangs() {
    for (auto& [key, running] : running_) {
        FfmpegRun& run = *running.run;
        if (run.timedOut() || run.stalled()) {
            continue;
        }
        if (run.cpuSinceProgressMs() > options_.hangAllowance.count()) {
            run.endAsHung();
        } else if (run.sinceProgressMs() > options_.stallAllowance.count()) {
            run.endAsStalled();
        }
    }
}

void Converter::settle(const std::string& key) {
    const bool playlistComplete = queue_.settle(key);
    requestRenewal(playlistComplete || (queue_.empty() && running_.empty()));
}

void Converter::recordFailure(const ConversionJob& job, const QString& reason) {
    ++roundFailed_;
    // The note keeps it from being tried again until the file changes (its key changes then).
    if (version_->version()) {
        cache_.markFailed(job.key, job.source, reason, *version_->version());
    } else {
        pendingNotes_.push_back({job, reason}); // written once the version is known, moments later
    }
    log_(QStringLiteral("OrvellaVividu: could not convert \"%1\" for the watch: %2").arg(fromPath(job.source), reason));
}

bool Converter::makeRoom(int64_t bytes, bool evenUsed) {
    const int64_t limit = UserSettings::convertCacheLimitBytes(*settings_);
    if (cacheBytes_ + bytes <= limit) {
        return true; // the common case costs no look at the folder
    }
    cacheBytes_ = cache_.makeRoom(bytes, limit, [this](const std::string& key) { return queue_.isUsed(key); }, evenUsed);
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
