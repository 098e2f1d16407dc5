#include "core/AppState.h"

#include "config/ConnectionInfo.h"
#include "config/VividuConfigLoader.h"
#include "pairing/PairService.h"
#include "server/VividuServer.h"

#include <QCoreApplication>
#include <malloc.h>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QPointer>
#include <QThreadPool>

AppState::AppState(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)),
      index_(std::make_shared<LibraryIndex>()), snapshot_(LibrarySnapshot::empty()),
      network_(new QNetworkAccessManager(this)) {
    Announcer::Environment announcing = environment_.announcer;
    announcing.port = environment_.port;
    if (!announcing.bridgeID && environment_.settings) {
        announcing.bridgeID = [settings = environment_.settings] {
            return VividuConfigLoader::vividuID(*settings);
        };
    }
    announcing.log = environment_.log;
    if (!announcing.lanAddress) {
        announcing.lanAddress = [this] { return lanAddress(); };
    }
    announcer_ = new Announcer(std::move(announcing), network_, this); // idle until started

    if (environment_.loadConfig) {
        config_ = environment_.loadConfig();
    }
    if (!config_.keychainStore.isEmpty()) {
        environment_.log(QStringLiteral("OrvellaVividu: password kept in ") + config_.keychainStore);
    }

    ActivityStore::Environment activity;
    activity.settings = environment_.settings;
    activity.sleepProvider = environment_.sleepProvider;
    activity.log = environment_.log;
    if (!environment_.syncLogPath.isEmpty()) {
        activity.syncLog = std::make_shared<SyncLog>(environment_.syncLogPath);
    }
    activity_ = std::make_shared<ActivityStore>(std::move(activity));

    PairService::Environment pairing;
    // The LAN address; without one, the address the watch's request arrived on (it reached us
    // there) unless that is loopback.
    pairing.baseURL = [this](const QString& arrivedOn) -> std::optional<QString> {
        std::optional<QString> address = lanAddress();
        if (!address && ConnectionInfo::isUsableLocalAddress(arrivedOn)) {
            address = arrivedOn;
        }
        return address ? std::optional(ConnectionInfo::baseURLFor(address, port())) : std::nullopt;
    };
    pairing.prompt = environment_.approvalPrompt;
    pairing.log = environment_.log;
    auto pairService = std::make_shared<PairService>(config_, std::move(pairing));
    pairService_ = pairService;
    std::weak_ptr<ActivityStore> store = activity_;
    pairService->onApproved = [store] {
        if (auto activityStore = store.lock()) {
            activityStore->notePairApproved();
        }
    };

    // The server holds the only reference to the pairing service.
    auto server = std::make_unique<VividuServer>(
        VividuServer::Collaborators{config_, index_, std::move(pairService), activity_},
        VividuServer::Options{environment_.port});
    if (const std::optional<QString> failure = server->start()) {
        serverError_ = QStringLiteral("Server failed to start: ") + *failure;
        emit serverErrorChanged();
    } else {
        server_ = std::move(server);
        environment_.log(QStringLiteral("OrvellaVividu: server listening on %1")
                             .arg(server_->port()));
    }

    announcer_->start();

    if (!environment_.convertedCacheFolder.isEmpty() && environment_.settings) {
        converter_ = new Converter(ConvertedCache(environment_.convertedCacheFolder), environment_.settings,
                                   environment_.log, environment_.converter, this);
        // Copies that became ready reach the watch through an ordinary load.
        connect(converter_, &Converter::renewalWanted, this, &AppState::reloadLibrary);
        // A download to the watch outranks conversions: they are held while one runs.
        connect(activity_.get(), &ActivityStore::inFlightCountChanged, converter_,
                [this] { converter_->setTransferring(activity_->inFlightCount() > 0); });
    }
    if (environment_.libraryLocation) {
        watcher_ = new LibraryWatcher(environment_.watcher, environment_.log, this);
        connect(watcher_, &LibraryWatcher::changed, this, &AppState::reloadLibrary);
    }
    if (environment_.loadProgress) {
        progressTimer_ = new QTimer(this);
        progressTimer_->setInterval(100);
        connect(progressTimer_, &QTimer::timeout, this, &AppState::publishProgress);
    }

    if (environment_.detectFirewalls) {
        // A bus call and a file read: never on the main thread.
        QPointer<AppState> self(this);
        QThreadPool::globalInstance()->start([self, detect = environment_.detectFirewalls] {
            const ActiveFirewalls found = detect();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, found] {
                    if (self) {
                        self->firewalls_ = found;
                        emit self->firewallsChanged();
                    }
                },
                Qt::QueuedConnection);
        });
    }

    if (config_.password.isEmpty()) {
        // Waiting for the keyring: signals from it first, and a slow retry for what sends none.
        if (environment_.watchKeyring) {
            environment_.watchKeyring(this, [this] { QTimer::singleShot(300, this, &AppState::reloadCredentials); });
        }
        credentialRetry_ = new QTimer(this);
        credentialRetry_->setInterval(60000);
        connect(credentialRetry_, &QTimer::timeout, this, &AppState::reloadCredentials);
        credentialRetry_->start();
    }
    reloadLibrary();
}

uint16_t AppState::port() const { return server_ ? server_->port() : environment_.port; }

std::optional<QString> AppState::lanAddress() const {
    return ConnectionInfo::localIPv4Address(environment_.settings ? environment_.settings->readText(SettingsKeys::lanAddress)
                                                                  : std::nullopt);
}

AppState::~AppState() {
    // The announcer aborts its requests through the manager, so it goes first.
    delete announcer_;
    announcer_ = nullptr;
    // Running conversions stop, and their partial files go.
    delete converter_;
    converter_ = nullptr;
}

void AppState::reloadCredentials() {
    if (!config_.password.isEmpty()) {
        return; // only a missing password is waited for
    }
    const auto& reload = environment_.reloadConfig ? environment_.reloadConfig : environment_.loadConfig;
    if (!reload) {
        return;
    }
    VividuConfig fresh = reload();
    if (fresh.password.isEmpty()) {
        if (fresh.keychainError != config_.keychainError) {
            config_.keychainError = fresh.keychainError;
            emit configChanged();
        }
        return;
    }
    config_ = std::move(fresh);
    if (server_) {
        server_->setPassword(config_.password);
    }
    if (auto pairing = pairService_.lock()) {
        pairing->setConfig(config_);
    }
    if (credentialRetry_) {
        credentialRetry_->stop();
    }
    environment_.log(QStringLiteral("OrvellaVividu: the password can be read now (kept in ") + config_.keychainStore +
                     QStringLiteral("); watches can connect"));
    emit configChanged();
}

void AppState::reloadLibrary() {
    const int64_t generation = ++loadGeneration_;
    updateWatch();
    if (progressTimer_) {
        loadClock_.start();
        progressPublishedAt_ = 0;
        progressBase_ = environment_.loadProgress->load(std::memory_order_acquire);
        progressTimer_->start();
    }
    setLibraryLoading(true);
    environment_.log(
        QStringLiteral("OrvellaVividu: library load started (generation %1)").arg(generation));

    QPointer<AppState> self(this);
    auto load = environment_.loadLibrary;
    QThreadPool::globalInstance()->start([self, load, generation] {
        LibraryLoadResult result =
            load ? load() : LibraryLoadResult(LibraryLoadError{QStringLiteral("no library source")});
        // Hand the outcome to the main thread; the application object outlives every load.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, result = std::move(result)] {
                if (self) {
                    self->applyLoadResult(generation, result);
                }
            },
            Qt::QueuedConnection);
    });
}

void AppState::applyLoadResult(int64_t generation, const LibraryLoadResult& result) {
    if (generation != loadGeneration_) {
        return; // a newer load has started since; only its outcome counts
    }
    if (const auto* failure = std::get_if<LibraryLoadError>(&result)) {
        setSnapshot(LibrarySnapshot::empty());
        setLibraryError(
            QStringLiteral("Could not read your music library. Check the path in brackets, or choose another "
                           "library (setting libraryPath), then Refresh. (") +
            failure->description + QStringLiteral(")"));
        environment_.log(QStringLiteral("OrvellaVividu: library load finished with error"));
    } else {
        const SnapshotRef& snapshot = std::get<SnapshotRef>(result);
        index_->replace(snapshot);
        setSnapshot(snapshot);
        // Reading a large library leaves much freed memory in the allocator; give it back.
        malloc_trim(0);
        setLibraryError(std::nullopt);
        environment_.log(QStringLiteral("OrvellaVividu: library load finished (%1 playlists)")
                             .arg(snapshot->playlists.size()));
        logRespelled(*snapshot);
    }
    loaded_ = true;
    if (progressTimer_) {
        progressTimer_->stop();
        // Every count the load's threads made happens before this (and before the counter's end).
        environment_.loadProgress->load(std::memory_order_acquire);
    }
    if (libraryProgress_ != 0) {
        libraryProgress_ = 0;
        emit libraryProgressChanged();
    }
    setLibraryLoading(false);
}

void AppState::updateWatch() {
    if (!watcher_) {
        return;
    }
    const std::optional<QString> setting =
        environment_.settings ? environment_.settings->readText(SettingsKeys::watchLibrary) : std::nullopt;
    const QString off = setting.value_or(QString()).trimmed().toLower();
    const bool watching = !(off == QLatin1String("false") || off == QLatin1String("0") || off == QLatin1String("off") ||
                            off == QLatin1String("no"));
    watcher_->watch(watching ? environment_.libraryLocation() : QString());
}

void AppState::publishProgress() {
    // The first load shows its count at once: there is nothing else to show. A reload shows one
    // only when it has run for a second, so that quick ones do not flicker. A few times a second.
    const qint64 elapsed = loadClock_.elapsed();
    if ((loaded_ && elapsed < 1000) || (libraryProgress_ != 0 && elapsed - progressPublishedAt_ < 250)) {
        return;
    }
    const int64_t read = environment_.loadProgress->load(std::memory_order_acquire) - progressBase_;
    if (read != libraryProgress_) {
        libraryProgress_ = read;
        progressPublishedAt_ = elapsed;
        emit libraryProgressChanged();
    }
}

void AppState::logRespelled(const LibrarySnapshot& snapshot) {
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
        environment_.log(line);
    }
}

void AppState::setSnapshot(SnapshotRef snapshot) {
    snapshot_ = std::move(snapshot);
    if (converter_) {
        converter_->setSnapshot(snapshot_);
    }
    emit snapshotChanged();
}

void AppState::setLibraryError(std::optional<QString> error) {
    libraryError_ = std::move(error);
    emit libraryErrorChanged();
}

void AppState::setLibraryLoading(bool loading) {
    libraryLoading_ = loading;
    emit libraryLoadingChanged();
}
