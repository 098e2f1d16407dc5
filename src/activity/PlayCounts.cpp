/*
 * Counts plays in memory and mirrors them to a JSON file from a background thread. played() only
 * appends to a list and wakes the writer; read() and the writer both fold that list into the map
 * through merged(), whichever comes first. One mutex guards the plays, the flags and the flush
 * counters, and one condition variable carries the signals for new plays, flush requests, finished
 * writes and stopping.
 */
#include "activity/PlayCounts.h"

#include "base/WholeFile.h"
#include "base/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

namespace {

// {"id": [count, lastPlayed], ...}; a file that is there but does not read as that is kept aside.
std::shared_ptr<const PlayCounts::Map> readFile(const QString& path, const LogSink& log) {
    auto plays = std::make_shared<PlayCounts::Map>();
    QFile file(path);
    if (!file.exists()) {
        return plays;
    }
    QJsonParseError error{};
    // A file that cannot be opened leaves `error` at NoError but yields a null document, so the
    // isObject() test below sends it the same way as damaged JSON.
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        const std::optional<QString> aside = WholeFile::keepAside(path);
        if (log) {
            log(QStringLiteral("OrvellaVividu: the plays in %1 could not be read (%2); %3")
                    .arg(path, error.error != QJsonParseError::NoError ? error.errorString() : file.errorString(),
                         aside ? QStringLiteral("the file is kept as %1, and plays are counted anew").arg(*aside)
                               : QStringLiteral("plays are counted anew")));
        }
        return plays;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray pair = it->toArray();
        // An entry of another shape is skipped without a word: toArray() gives an empty array for
        // a value that is not one. A count of zero or less is dropped too.
        if (pair.size() == 2 && pair[0].toInteger() > 0) {
            plays->emplace(it.key().toStdString(), PlayCounts::Play{pair[0].toInteger(), pair[1].toInteger()});
        }
    }
    return plays;
}

std::optional<QString> writeFile(const QString& path, const PlayCounts::Map& plays) {
    QJsonObject object;
    for (const auto& [id, play] : plays) {
        object.insert(QString::fromStdString(id), QJsonArray{static_cast<qint64>(play.count), static_cast<qint64>(play.lastPlayed)});
    }
    return WholeFile::write(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

QString PlayCounts::defaultPath() { return XdgPaths::stateHome() + QStringLiteral("/orvella-vividu/plays.json"); }

// The thread starts last, after the file is read, because `writer_` is the last member declared;
// run() may use the other members at once.
PlayCounts::PlayCounts(QString path, LogSink log, std::chrono::milliseconds retry)
    : path_(std::move(path)), log_(std::move(log)), retry_(retry), plays_(readFile(path_, log_)),
      writer_([this] { run(); }) {}

PlayCounts::~PlayCounts() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Waits for the writer's last attempt, which `stopping_` makes start without the usual delay.
    writer_.join();
}

void PlayCounts::played(const std::string& songId, int64_t at) {
    {
        std::lock_guard guard(lock_);
        noted_.emplace_back(songId, at);
        dirty_ = true;
    }
    changed_.notify_all();
}

std::shared_ptr<const PlayCounts::Map> PlayCounts::read() const {
    std::lock_guard guard(lock_);
    return merged();
}

std::shared_ptr<const PlayCounts::Map> PlayCounts::merged() const {
    if (!noted_.empty()) {
        // Builds a copy instead of changing the map in place, since readers may still hold the old
        // one without the lock.
        auto next = std::make_shared<Map>(*plays_);
        for (const auto& [songId, at] : noted_) {
            Play& play = (*next)[songId];
            ++play.count;
            // Plays may be noted out of order: times 500 then 300 give a count of 2 and a last
            // play of 500.
            play.lastPlayed = std::max(play.lastPlayed, at);
        }
        noted_.clear();
        plays_ = std::move(next);
    }
    return plays_;
}

void PlayCounts::flush() {
    std::unique_lock guard(lock_);
    const int64_t asked = ++flushAsked_;
    changed_.notify_all();
    // A failed write leaves `dirty_` set, so the served number is what lets the caller go then
    // instead of blocking through the retries.
    changed_.wait(guard, [this, asked] { return !writing_ && (!dirty_ || flushServed_ >= asked); });
}

void PlayCounts::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return dirty_ || stopping_; });
        if (!dirty_) {
            return; // stopping, nothing left to write
        }
        // A moment for the plays that come together (a queue scrobbled at once), then one write;
        // after a failed write, a longer one before the next try.
        changed_.wait_for(guard, failing_ ? retry_ : std::chrono::milliseconds(2000),
                          [this] { return stopping_ || flushAsked_ > flushServed_; });
        // Taken before the lock is released: a flush asked for during the write gets a higher
        // number, and this write does not answer it.
        const int64_t asked = flushAsked_; // the flushes this write answers
        const std::shared_ptr<const Map> plays = merged(); // with the plays noted since
        // Cleared before the write, not after, so that a play noted while the file is being
        // written sets it again and causes another round.
        dirty_ = false;
        writing_ = true;
        // The disk is touched without the lock, so played() and read() do not wait for it; `plays`
        // keeps the map alive meanwhile.
        guard.unlock();
        const std::optional<QString> failure = writeFile(path_, *plays);
        guard.lock();
        writing_ = false;
        flushServed_ = asked;
        if (failure) {
            dirty_ = true; // kept for the next try: nothing played is lost
            if (!failing_ && log_) {
                log_(QStringLiteral("OrvellaVividu: the plays could not be written to %1 (%2); trying again").arg(path_, *failure));
            }
        } else if (failing_ && log_) {
            log_(QStringLiteral("OrvellaVividu: the plays are written to %1 again").arg(path_));
        }
        failing_ = failure.has_value();
        changed_.notify_all();
        if (failure && stopping_) {
            return; // the last try at the end: the old file stays as it was
        }
    }
}
