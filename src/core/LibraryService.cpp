#include "core/LibraryService.h"

#include "base/UserSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <malloc.h>

LibraryService::LibraryService(Environment environment, std::shared_ptr<SettingsStore> settings, LogSink log,
                               std::shared_ptr<PublishedSnapshot> index, ActivityStore* activity, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), settings_(std::move(settings)), log_(std::move(log)),
      published_(std::move(index)), snapshot_(LibrarySnapshot::empty()) {
    if (!environment_.convertedCacheFolder.isEmpty() && settings_) {
        converter_ = new Converter(ConvertedCache(environment_.convertedCacheFolder), settings_, log_,
                                   environment_.converter, this);
        // Copies that became ready reach the watch through an ordinary load.
        connect(converter_, &Converter::renewalWanted, this, &LibraryService::reload);
        if (activity) {
            // A download to the watch outranks conversions: they are held while one moves bytes (a
            // client that stopped reading holds nothing).
            connect(activity, &ActivityStore::transferMovingChanged, converter_,
                    [this, activity] { converter_->setTransferring(activity->transferMoving()); });
        }
    }
    if (environment_.location) {
        watcher_ = new LibraryWatcher(environment_.watcher, log_, this);
        connect(watcher_, &LibraryWatcher::changed, this, &LibraryService::reload);
    }
    if (environment_.unreachableRetry.count() > 0) {
        unreachableRetry_ = new QTimer(this);
        unreachableRetry_->setSingleShot(true);
        unreachableRetry_->setInterval(environment_.unreachableRetry);
        connect(unreachableRetry_, &QTimer::timeout, this, [this] {
            if (unreachable_ && !loading_) { // never a second load beside one a dead share holds
                reload();
            }
        });
    }
    if (environment_.progress) {
        progressTimer_ = new QTimer(this);
        progressTimer_->setInterval(100);
        connect(progressTimer_, &QTimer::timeout, this, &LibraryService::publishProgress);
    }
}

LibraryService::~LibraryService() {
    if (running_) {
        running_->store(true, std::memory_order_relaxed); // the load still running stops early
    }
    // Running conversions stop, and their partial files go.
    delete converter_;
    converter_ = nullptr;
}

void LibraryService::reload() {
    const int64_t generation = ++generation_;
    updateWatch();
    if (progressTimer_) {
        loadClock_.start();
        progressPublishedAt_ = 0;
        progressBase_ = environment_.progress->load(std::memory_order_acquire);
        progressTimer_->start();
    }
    setLoading(true);
    log_(QStringLiteral("OrvellaVividu: library load started (generation %1)").arg(generation));

    // The load this one replaces stops early: a burst of changes costs one full load.
    if (running_) {
        running_->store(true, std::memory_order_relaxed);
    }
    running_ = std::make_shared<std::atomic<bool>>(false);
    LoadRequest request{running_, watcher_ ? watcher_->unfinishedFiles() : nullptr};

    Located located;
    located.location = environment_.location ? environment_.location() : QString();
    loads_.run([this, load = environment_.load, discover = environment_.discover, generation, request, located]() mutable {
        LibraryLoadResult result =
            load ? load(request) : LibraryLoadResult(LibraryLoadError{QStringLiteral("no library source")});
        std::vector<PlayerLibraries::Found> found;
        if (discover && !request.stopped()) {
            found = discover();
        }
        if (!located.location.isEmpty()) {
            located.kind = LibraryKind::of(located.location);
            located.isFolder = QFileInfo(located.location).isDir();
        }
        // The service waits for its loads before its mailbox goes.
        mainThread_.post([this, generation, result = std::move(result), found = std::move(found),
                          located = std::move(located)]() mutable {
            applyLoadResult(generation, result, std::move(found), std::move(located));
        });
    });
}

void LibraryService::applyLoadResult(int64_t generation, const LibraryLoadResult& result,
                                     std::vector<PlayerLibraries::Found> found, Located located) {
    if (generation != generation_) {
        return; // a newer load has started since; only its outcome counts
    }
    found_ = std::move(found); // told with the snapshot's change below
    located_ = std::move(located);
    const auto* failure = std::get_if<LibraryLoadError>(&result);
    const bool unreachable = failure && failure->unreachable;
    if (unreachable && !unreachable_ && unreachableRetry_) {
        log_(QStringLiteral("OrvellaVividu: the music folder is not reachable (%1); it is looked for every %2 s")
                 .arg(failure->description)
                 .arg(environment_.unreachableRetry.count() / 1000.0));
    } else if (!unreachable && unreachable_) {
        log_(QStringLiteral("OrvellaVividu: the music folder is reachable again"));
    }
    unreachable_ = unreachable;
    if (unreachable_ && unreachableRetry_) {
        unreachableRetry_->start();
    }
    if (failure) {
        // The watch keeps the last good snapshot: a folder gone for a while, or a file read while it
        // was rewritten, takes no song from it.
        setSnapshot(LibrarySnapshot::empty());
        if (unreachable) {
            setError(QCoreApplication::translate("LibraryService", "The music folder is not reachable: %1")
                         .arg(failure->description));
        } else {
            setError(QCoreApplication::translate("LibraryService", "Could not read your music library. Check the path "
                                                                   "in brackets, or choose another library (setting "
                                                                   "libraryPath), then Refresh. (%1)")
                         .arg(failure->description));
        }
        log_(QStringLiteral("OrvellaVividu: library load finished with error"));
    } else {
        const SnapshotRef& snapshot = std::get<SnapshotRef>(result);
        published_->replace(snapshot);
        // What the browsing clients need is made after the watch's snapshot is out.
        loads_.run([index = published_] { index->catalogue(); });
        setSnapshot(snapshot);
        // Reading a large library leaves much freed memory in the allocator; give it back.
        malloc_trim(0);
        setError(std::nullopt);
        log_(QStringLiteral("OrvellaVividu: library load finished (%1 playlists)").arg(snapshot->playlists.size()));
        logRespelled(*snapshot);
        logLinksLeftOut(*snapshot);
        logLoadNotes(*snapshot);
    }
    loaded_ = true;
    if (progressTimer_) {
        progressTimer_->stop();
        // Every count the load's threads made happens before this (and before the counter's end).
        environment_.progress->load(std::memory_order_acquire);
    }
    if (progress_ != 0) {
        progress_ = 0;
        emit progressChanged();
    }
    setLoading(false);
}

void LibraryService::updateWatch() {
    if (!watcher_) {
        return;
    }
    const bool watching = !settings_ || UserSettings::watchLibrary(*settings_);
    watcher_->watch(watching ? environment_.location() : QString());
}

void LibraryService::publishProgress() {
    // The first load shows its count at once: there is nothing else to show. A reload shows one
    // only when it has run for a second, so that quick ones do not flicker. A few times a second.
    const qint64 elapsed = loadClock_.elapsed();
    if ((loaded_ && elapsed < 1000) || (progress_ != 0 && elapsed - progressPublishedAt_ < 250)) {
        return;
    }
    const int64_t read = environment_.progress->load(std::memory_order_acquire) - progressBase_;
    if (read != progress_) {
        progress_ = read;
        progressPublishedAt_ = elapsed;
        emit progressChanged();
    }
}

void LibraryService::logRespelled(const LibrarySnapshot& snapshot) {
    if (snapshot.respelledCount == 0) {
        respelledLogged_.clear();
        return;
    }
    QString line = QStringLiteral("OrvellaVividu: %1 songs found under another spelling of their path; renaming "
                                  "the copies as the library names them avoids the search. First:")
                       .arg(snapshot.respelledCount);
    for (const auto& [named, found] : snapshot.respelledExamples) {
        line += QStringLiteral(" \"") + QString::fromUtf8(named) + QStringLiteral("\" is \"") + QString::fromUtf8(found) +
                QStringLiteral("\";");
    }
    line.chop(1);
    if (line != respelledLogged_) {
        respelledLogged_ = line;
        log_(line);
    }
}

void LibraryService::logLoadNotes(const LibrarySnapshot& snapshot) {
    for (const std::string& note : snapshot.loadNotes) {
        if (notesLogged_.insert(note).second) {
            log_(QStringLiteral("OrvellaVividu: ") + QString::fromStdString(note));
        }
    }
}

void LibraryService::logLinksLeftOut(const LibrarySnapshot& snapshot) {
    QString line;
    if (!snapshot.linksLeftOut.empty()) {
        line = QStringLiteral("OrvellaVividu: links left out of the music folder because they lead to a folder that "
                              "holds it:");
        for (const auto& [link, target] : snapshot.linksLeftOut) {
            line += QStringLiteral(" \"") + QString::fromUtf8(link) + QStringLiteral("\" leads to \"") +
                    QString::fromUtf8(target) + QStringLiteral("\";");
        }
        line.chop(1);
    }
    if (line != linksLogged_) {
        linksLogged_ = line;
        if (!line.isEmpty()) {
            log_(line);
        }
    }
}

void LibraryService::setSnapshot(SnapshotRef snapshot) {
    snapshot_ = std::move(snapshot);
    if (converter_) {
        converter_->setSnapshot(snapshot_);
    }
    emit snapshotChanged();
}

void LibraryService::setError(std::optional<QString> error) {
    error_ = std::move(error);
    emit errorChanged();
}

void LibraryService::setLoading(bool loading) {
    loading_ = loading;
    emit loadingChanged();
}
