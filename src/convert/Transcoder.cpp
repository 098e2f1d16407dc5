/*
 * Turns requests for copies into a limited number of FFmpeg runs and answers everyone who asked
 * for the same key together. A request joins a running or queued copy, or is queued until
 * startMore finds a free slot and start makes room and launches it. A run's callbacks lead to end,
 * which removes the entry, tells the waiters and fills the slot again. A timer ends runs that are
 * stuck or no longer wanted, and stops when nothing runs or waits.
 */
#include "convert/Transcoder.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

void Transcoder::note(const QString& line) const {
    if (log_) {
        log_(line);
    }
}

Transcoder::Transcoder(ConvertedCache cache, LogSink log, Options options, QObject* context)
    : cache_(std::move(cache)), log_(std::move(log)), options_(std::move(options)), context_(context),
      watchdog_(new QTimer(context)) {
    if (options_.parallel <= 0) {
        // 16 threads give 4 runs at once; 4 threads would give 1 and are raised to 2.
        options_.parallel = std::max(2, QThread::idealThreadCount() / 4);
    }
    // Four looks per allowance, between 50 ms and 1 s apart: 30 s would give 7.5 s and becomes 1
    // s, so clients that have gone are noticed soon too.
    watchdog_->setInterval(std::clamp<std::chrono::milliseconds>(options_.stallAllowance / 4,
                                                                 std::chrono::milliseconds(50),
                                                                 std::chrono::milliseconds(1000)));
    QObject::connect(watchdog_, &QTimer::timeout, context_, [this] { checkStalls(); });
}

Transcoder::~Transcoder() {
    // The timer belongs to the context, which may outlive this object, so it is deleted here
    // before its callback could reach a destroyed transcoder.
    delete watchdog_;
    for (auto& [key, running] : running_) {
        // The run goes before its partial file, so that nothing is still writing when the file is
        // removed.
        running.run.reset();
        ::unlink(running.partial.c_str());
    }
}

std::optional<FfmpegRun::Encoding> Transcoder::encodingOf(const std::string& format, int kbps) {
    FfmpegRun::Encoding encoding;
    encoding.bitrateKbps = kbps;
    encoding.idle = false;
    encoding.threads = 0; // a client waits: FLAC decodes on several threads
    if (format == "mp3") {
        encoding.codec = QStringLiteral("libmp3lame");
        encoding.muxer = QStringLiteral("mp3");
    } else if (format == "opus") {
        encoding.codec = QStringLiteral("libopus");
        encoding.muxer = QStringLiteral("ogg");
    } else {
        return std::nullopt;
    }
    return encoding;
}

void Transcoder::request(Request request, Done done, Wanted wanted) {
    Waiter waiter{std::move(done), std::move(wanted)};
    // Only the key is compared, so it must tell apart every source version, format and bit rate.
    if (const auto found = running_.find(request.key); found != running_.end()) {
        found->second.waiting.push_back(std::move(waiter));
        return;
    }
    for (auto& [queued, waiting] : queued_) {
        if (queued.key == request.key) {
            waiting.push_back(std::move(waiter));
            return;
        }
    }
    std::vector<Waiter> waiting;
    waiting.push_back(std::move(waiter));
    queued_.emplace_back(std::move(request), std::move(waiting));
    if (!watchdog_->isActive()) {
        watchdog_->start(); // it looks after the queue too
    }
    // When the copy cannot even be started, its waiter is called in here, before request returns.
    startMore();
}

void Transcoder::letGoOfTheGone() {
    for (auto& [request, waiting] : queued_) {
        std::erase_if(waiting, [](const Waiter& waiter) { return waiter.gone(); });
    }
    std::erase_if(queued_, [](const auto& queued) { return queued.second.empty(); });
    // Collected first and erased afterwards, since erasing inside the loop would invalidate its
    // iterator.
    std::vector<std::string> unwanted;
    for (auto& [key, running] : running_) {
        std::erase_if(running.waiting, [](const Waiter& waiter) { return waiter.gone(); });
        // Nearly done: kept, for the next client that asks.
        const int64_t length = std::max<int64_t>(1, running.request.job.durationMs);
        // Nine tenths written is nearly done: a 200,000 ms song is kept from 180,000 ms of output
        // on. A song of unknown length counts as 1 ms, so any output at all keeps it.
        if (running.waiting.empty() && running.run->outputMs() * 10 < length * 9) {
            unwanted.push_back(key);
        }
    }
    for (const std::string& key : unwanted) {
        Running ended = std::move(running_.at(key));
        running_.erase(key);
        ended.run.reset();
        ::unlink(ended.partial.c_str());
    }
    if (!unwanted.empty()) {
        startMore();
    }
}

void Transcoder::startMore() {
    // A start that fails adds nothing to running_, so the loop goes straight on to the next in the
    // queue.
    while (!queued_.empty() && static_cast<int>(running_.size()) < options_.parallel) {
        auto [request, waiting] = std::move(queued_.front());
        queued_.pop_front();
        start(std::move(request), std::move(waiting));
    }
}

bool Transcoder::makeRoom(int64_t bytes) {
    if (!options_.cacheLimitBytes) {
        return true;
    }
    const int64_t limit = options_.cacheLimitBytes();
    // The watch's copies count as used: only the clients' copies go, least recently streamed first.
    const int64_t total = cache_.makeRoom(bytes, limit, ConvertedCache::isWatchCopy, false);
    // Checked again after evicting, because what may not be evicted can still fill the limit.
    return total + bytes <= limit;
}

void Transcoder::start(Request request, std::vector<Waiter> waiting) {
    const std::optional<FfmpegRun::Encoding> encoding = encodingOf(request.format, request.kbps);
    // Holds the waiters by reference, so it may be used only until they are moved into the running
    // entry.
    const auto failAll = [&waiting](const QString& problem) {
        for (const Waiter& waiter : waiting) {
            waiter.done(Result{std::nullopt, problem});
        }
    };
    if (!encoding || !cache_.enabled() || !cache_.prepareFolder()) {
        failAll(QStringLiteral("no conversion cache"));
        return;
    }
    // What the copy may take: its bit rate over the song's length, and a margin for the container.
    const int64_t estimate = int64_t{request.kbps} * 125 * std::max<int64_t>(1, request.job.durationMs / 1000) * 11 / 10 +
                             65536;
    // At 192 kbps a 200 s song is 4,800,000 bytes; with a tenth more and 65,536 on top it is
    // 5,345,536, told as 6 MB. The limit is checked against this estimate, not against the
    // finished file.
    if (!makeRoom(estimate)) {
        const QString problem = QStringLiteral("the conversion cache %1 is full (setting convertCacheLimit): %2 MB more needed")
                                    .arg(QFile::decodeName(QByteArray::fromStdString(cache_.folder())))
                                    .arg((estimate + 999'999) / 1'000'000);
        note(QStringLiteral("OrvellaVividu: cannot convert “%1” for a client: %2")
                 .arg(QString::fromStdString(request.job.title), problem));
        failAll(problem);
        return;
    }
    // A copy of its own: the callbacks keep it and the map needs it after the request has been
    // moved away.
    const std::string key = request.key;
    Running running;
    running.partial = cache_.partialPath(key, static_cast<long>(::getpid()));
    FfmpegRun::Callbacks callbacks;
    callbacks.finished = [this, key](QProcess::ExitStatus status, int exitCode) {
        finished(key, status == QProcess::NormalExit && exitCode == 0);
    };
    callbacks.failedToStart = [this, key] {
        const auto found = running_.find(key);
        if (found == running_.end()) {
            return;
        }
        // Logged once in this object's life, as every later copy would fail alike; the waiters are
        // told each time.
        if (!programMissingLogged_) {
            programMissingLogged_ = true;
            note(QStringLiteral("OrvellaVividu: cannot convert songs for the clients: %1 did not start (%2)")
                     .arg(options_.program, found->second.run->errorString()));
        }
        end(found->second, Result{std::nullopt, QStringLiteral("%1 did not start").arg(options_.program)});
    };
    running.run = std::make_unique<FfmpegRun>(options_.program, request.job, running.partial, *encoding,
                                              std::move(callbacks), context_);
    running.request = std::move(request);
    running.waiting = std::move(waiting);
    FfmpegRun* run = running.run.get();
    // In the map before the run starts, because the callbacks look it up by key. One that found no
    // entry would return and leave the waiters without an answer.
    running_.emplace(key, std::move(running));
    if (!watchdog_->isActive()) {
        watchdog_->start();
    }
    run->start();
}

void Transcoder::finished(const std::string& key, bool succeeded) {
    const auto found = running_.find(key);
    if (found == running_.end()) {
        return;
    }
    Running& running = found->second;
    const std::string ready = cache_.readyPath(key);
    struct stat info {};
    // The rename comes last, so the ready name appears only on a file that is not empty and
    // already has its final permissions. If any step fails, end removes the partial file.
    if (succeeded && ::stat(running.partial.c_str(), &info) == 0 && info.st_size > 0 &&
        ::chmod(running.partial.c_str(), 0600) == 0 && ::rename(running.partial.c_str(), ready.c_str()) == 0) {
        end(running, Result{ready, QString()});
        return;
    }
    const int error = errno;
    // A run ended for stalling is explained by the stall, whatever FFmpeg wrote last.
    QString problem = running.run->stalled() ? QStringLiteral("FFmpeg got no further for %1 s")
                                                   .arg(options_.stallAllowance.count() / 1000)
                                             : running.run->lastWords();
    if (problem.isEmpty()) {
        problem = succeeded ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("FFmpeg failed");
    }
    note(QStringLiteral("OrvellaVividu: cannot convert %1 for a client: %2")
             .arg(QFile::decodeName(QByteArray::fromStdString(running.request.job.source)), problem));
    end(running, Result{std::nullopt, problem});
}

void Transcoder::end(Running& running, const Result& result) {
    const std::string key = running.request.key;
    // The reference points into running_, so the entry is moved out and its key copied before the
    // erase destroys it.
    Running ended = std::move(running);
    running_.erase(key);
    ended.run.reset();
    ::unlink(ended.partial.c_str()); // renamed already when it succeeded
    // Called once the entry is gone: a waiter that asks for the same key again gets a new run
    // instead of joining a finished one.
    for (const Waiter& waiter : ended.waiting) {
        waiter.done(result);
    }
    startMore();
    // Checked after startMore, which may just have put a queued copy into the free slot.
    if (running_.empty() && queued_.empty()) {
        watchdog_->stop();
    }
}

void Transcoder::checkStalls() {
    letGoOfTheGone();
    // Collected first, since ending a run leads to its entry being erased from the map this loop
    // walks.
    std::vector<FfmpegRun*> stalled;
    for (auto& [key, running] : running_) {
        // A run already marked as stalled is passed over, so it is ended once while its finish is
        // still on the way.
        if (!running.run->stalled() && running.run->sinceProgressMs() > options_.stallAllowance.count()) {
            stalled.push_back(running.run.get());
        }
    }
    for (FfmpegRun* run : stalled) {
        run->endAsStalled(); // its end comes through `finished`
    }
    if (running_.empty() && queued_.empty()) {
        watchdog_->stop();
    }
}
