#include "activity/PlayCounts.h"

#include "base/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <chrono>

namespace {

// {"id": [count, lastPlayed], ...}
std::shared_ptr<const PlayCounts::Map> readFile(const QString& path) {
    auto plays = std::make_shared<PlayCounts::Map>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return plays;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonArray pair = it->toArray();
        if (pair.size() == 2 && pair[0].toInteger() > 0) {
            plays->emplace(it.key().toStdString(), PlayCounts::Play{pair[0].toInteger(), pair[1].toInteger()});
        }
    }
    return plays;
}

void writeFile(const QString& path, const PlayCounts::Map& plays) {
    QJsonObject object;
    for (const auto& [id, play] : plays) {
        object.insert(QString::fromStdString(id), QJsonArray{static_cast<qint64>(play.count), static_cast<qint64>(play.lastPlayed)});
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
        file.commit(); // a full disk keeps the last whole file
    }
}

} // namespace

QString PlayCounts::defaultPath() { return XdgPaths::stateHome() + QStringLiteral("/orvella-vividu/plays.json"); }

PlayCounts::PlayCounts(QString path) : path_(std::move(path)), plays_(readFile(path_)), writer_([this] { run(); }) {}

PlayCounts::~PlayCounts() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void PlayCounts::played(const std::string& songId, int64_t at) {
    {
        std::lock_guard guard(lock_);
        auto next = std::make_shared<Map>(*plays_);
        Play& play = (*next)[songId];
        ++play.count;
        play.lastPlayed = std::max(play.lastPlayed, at);
        plays_ = std::move(next);
        dirty_ = true;
    }
    changed_.notify_all();
}

std::shared_ptr<const PlayCounts::Map> PlayCounts::read() const {
    std::lock_guard guard(lock_);
    return plays_;
}

void PlayCounts::flush() {
    std::unique_lock guard(lock_);
    flushing_ = true;
    changed_.notify_all();
    changed_.wait(guard, [this] { return !dirty_ && !writing_; });
    flushing_ = false;
}

void PlayCounts::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return dirty_ || stopping_; });
        if (!dirty_) {
            return; // stopping, nothing left to write
        }
        // A moment for the plays that come together (a queue scrobbled at once), then one write.
        changed_.wait_for(guard, std::chrono::seconds(2), [this] { return stopping_ || flushing_; });
        const std::shared_ptr<const Map> plays = plays_;
        dirty_ = false;
        writing_ = true;
        guard.unlock();
        writeFile(path_, *plays);
        guard.lock();
        writing_ = false;
        changed_.notify_all();
    }
}
