/*
 * Builds the parts of the bridge in a fixed order and passes their state on to the user interface.
 * The server comes up before the library loads and shares the published snapshot with it, so it
 * can answer while songs are still being read. If the port is taken, a timer calls startServer
 * again until it succeeds. If no password could be read, a waiting object later delivers one, and
 * useCredentials hands it to whatever is running by then. Signals and state stay on the main
 * thread; only the firewall check works elsewhere and posts its answer back.
 */
#include "core/AppState.h"

#include "base/UserSettings.h"
#include "host/LanAddress.h"
#include "host/PortHolder.h"
#include "config/VividuConfigLoader.h"
#include "pairing/PairService.h"
#include "server/VividuServer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {

// The log is English: the store's English name where the loader gave one.
QString storeLogName(const VividuConfig& config) {
    return config.passwordStoreLogName.isEmpty() ? config.passwordStoreName : config.passwordStoreLogName;
}

} // namespace

AppState::AppState(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), published_(std::make_shared<PublishedSnapshot>()),
      network_(new QNetworkAccessManager(this)) {
    Announcer::Environment announcing = environment_.announcer;
    announcing.port = environment_.port;
    // Filled in only where the environment brings none of its own. The lambda shares ownership of
    // the settings, so they live as long as it does.
    if (!announcing.bridgeID && environment_.settings) {
        announcing.bridgeID = [settings = environment_.settings] { return VividuConfigLoader::vividuID(*settings); };
    }
    announcing.log = environment_.log;
    if (!announcing.lanAddress) {
        // Asked anew at each call, so a changed network or setting is picked up without a restart.
        announcing.lanAddress = [this] { return lanAddress(); };
    }
    announcer_ = new Announcer(std::move(announcing), network_, this); // idle until started

    if (environment_.loadConfig) {
        config_ = environment_.loadConfig();
    }
    if (!config_.passwordStoreName.isEmpty()) {
        environment_.log(QStringLiteral("OrvellaVividu: password kept in ") + storeLogName(config_));
    }
    if (config_.passwordError) {
        environment_.log(QStringLiteral("OrvellaVividu: ") + *config_.passwordError);
    }

    ActivityStore::Environment activity;
    activity.settings = environment_.settings;
    activity.sleepProvider = environment_.sleepProvider;
    activity.log = environment_.log;
    if (!environment_.syncLogPath.isEmpty()) {
        // Without a path the pointer stays empty, and no transfer log is created.
        activity.syncLog = std::make_shared<SyncLog>(environment_.syncLogPath);
    }
    activity_ = std::make_shared<ActivityStore>(std::move(activity));
    if (!environment_.playsPath.isEmpty()) {
        plays_ = std::make_shared<PlayCounts>(environment_.playsPath, environment_.log);
    }

    // Nobody can be connected to this object's signals yet, so an error found in here is seen only
    // by asking serverError after construction.
    startServer();
    announcer_->start();

    // Needs the activity store made above and keeps only a plain pointer to it, so the store must
    // outlive this service.
    library_ = new LibraryService(environment_.library, environment_.settings, environment_.log, published_,
                                  activity_.get(), this);
    connect(library_, &LibraryService::snapshotChanged, this, &AppState::snapshotChanged);
    connect(library_, &LibraryService::errorChanged, this, &AppState::libraryErrorChanged);
    connect(library_, &LibraryService::loadingChanged, this, &AppState::libraryLoadingChanged);
    connect(library_, &LibraryService::progressChanged, this, &AppState::libraryProgressChanged);

    checkFirewalls();

    if (config_.password.isEmpty()) {
        CredentialWait::Environment waiting = environment_.credentials;
        // The same loader that found no password at start-up is asked again, unless another one
        // was given.
        if (!waiting.reload) {
            waiting.reload = environment_.loadConfig;
        }
        credentialWait_ = new CredentialWait(std::move(waiting), this);
        connect(credentialWait_, &CredentialWait::found, this, &AppState::useCredentials);
        connect(credentialWait_, &CredentialWait::stillWaiting, this, [this](const VividuConfig& fresh) {
            // Told only when the reason changes, not at each fruitless try. Only the error is
            // taken over; the other credentials wait until a password is found.
            if (fresh.passwordError != config_.passwordError) {
                config_.passwordError = fresh.passwordError;
                emit configChanged();
            }
        });
    }
    // Last, when the signals are connected, so that no change made by the first load is missed.
    library_->reload();
}

// Both are deleted by hand: as children they would go only in the QObject destructor, after the
// members they use, such as the activity store. The network manager is left to that destructor and
// so outlives them.
AppState::~AppState() {
    // The announcer aborts its requests through the manager, so it goes first.
    delete announcer_;
    announcer_ = nullptr;
    // Running conversions stop, and their partial files go.
    delete library_;
    library_ = nullptr;
}

void AppState::startServer() {
    PairService::Environment pairing;
    // The LAN address; without one, the address the watch's request arrived on (it reached us
    // there) unless that is loopback.
    pairing.baseURL = [this](const QString& arrivedOn) -> std::optional<QString> {
        // Worked out for each pairing request, so the watch gets the address that holds at that
        // moment. With neither address usable there is no URL.
        std::optional<QString> address = lanAddress();
        if (!address && LanAddress::isUsableLocalAddress(arrivedOn)) {
            address = arrivedOn;
        }
        return address ? std::optional(ConnectionInfo::baseURLFor(address, port())) : std::nullopt;
    };
    pairing.prompt = environment_.approvalPrompt;
    pairing.log = environment_.log;
    auto pairService = std::make_shared<PairService>(config_, std::move(pairing));
    // Kept as a weak reference before the pointer is moved into the server. When a start fails,
    // the server and this service go together and the reference expires by itself.
    pairService_ = pairService;
    // Weak, so the callback does not keep the store alive and does nothing once it has gone.
    std::weak_ptr<ActivityStore> store = activity_;
    pairService->onApproved = [store](const QString& watchName) {
        if (auto activityStore = store.lock()) {
            activityStore->notePairApproved(watchName);
        }
    };

    // The server holds the only reference to the pairing service.
    VividuServer::Options options{environment_.port};
    if (environment_.settings) {
        options.transferStallMs = UserSettings::transferStallSeconds(*environment_.settings) * 1000;
    }
    VividuServer::Collaborators collaborators{config_, published_, std::move(pairService), activity_, environment_.log, plays_};
    if (!environment_.library.convertedCacheFolder.isEmpty()) {
        // The clients' copies share the watch's cache and its limit.
        collaborators.copies = ConvertedCache(environment_.library.convertedCacheFolder);
        collaborators.transcoding.program = environment_.library.converter.program;
        if (std::shared_ptr<SettingsStore> settings = environment_.settings) {
            // Read from the settings at each call, so a new limit applies from the next copy on.
            // It holds the settings themselves, not this object.
            collaborators.transcoding.cacheLimitBytes = [settings] { return UserSettings::convertCacheLimitBytes(*settings); };
        }
    }
    auto server = std::make_unique<VividuServer>(std::move(collaborators), options);
    // On failure the local server is destroyed on return and server_ stays empty, so port goes on
    // giving the configured number. Only a taken port is tried again; any other failure is final
    // and shown.
    if (const std::optional<QString> failure = server->start()) {
        if (server->portInUse()) {
            waitForPort();
            return;
        }
        serverError_ = QCoreApplication::translate("AppState", "Server failed to start: %1").arg(*failure);
        emit serverErrorChanged();
        return;
    }
    server_ = std::move(server);
    environment_.log(QStringLiteral("OrvellaVividu: server listening on %1").arg(server_->port()));
    // Reached with an error after a wait for the port: it is cleared and the interface told.
    if (serverError_) {
        serverError_.reset();
        emit serverErrorChanged();
    }
}

void AppState::waitForPort() {
    // Another program holds the port (often an older bridge still ending during an upgrade): the
    // server starts as soon as it lets go.
    const std::optional<PortHolder::Holder> holder = PortHolder::find(environment_.port);
    // Kept untranslated and only marked for translation, so the same sentence can be shown in the
    // user's language and logged in English.
    const char* form =
        !holder                ? QT_TRANSLATE_NOOP("AppState", "Port %1 is in use by another program; trying again every few seconds")
        : holder->name.isEmpty() ? QT_TRANSLATE_NOOP("AppState", "Port %1 is in use by another program (process %2); trying "
                                                              "again every few seconds")
                               : QT_TRANSLATE_NOOP("AppState", "Port %1 is in use by another program, “%3” (process %2); "
                                                              "trying again every few seconds");
    const auto fill = [&](QString sentence) {
        sentence = sentence.arg(environment_.port);
        if (!holder) {
            return sentence;
        }
        // Process number and name go in with one call, so a name that itself contains something
        // like %2 is not taken for a placeholder.
        return holder->name.isEmpty() ? sentence.arg(holder->pid) : sentence.arg(QString::number(holder->pid), holder->name);
    };
    // Shown in the user's language; logged in English.
    const QString text = fill(QCoreApplication::translate("AppState", form));
    const QString logged = fill(QString::fromUtf8(form));
    // Each retry comes through here, every 3 s by default. The message is logged and signalled
    // only when it differs, for instance when another program has taken the port.
    if (serverError_ != text) {
        serverError_ = text;
        environment_.log(QStringLiteral("OrvellaVividu: ") + logged);
        emit serverErrorChanged();
    }
    if (!portRetry_) {
        portRetry_ = new QTimer(this);
        // Fires once and is started again below after each failed try, so it falls silent by
        // itself when the server starts. A retry builds server and pairing service anew from
        // config_, with any password found meanwhile.
        portRetry_->setSingleShot(true);
        connect(portRetry_, &QTimer::timeout, this, &AppState::startServer);
    }
    portRetry_->start(environment_.portRetryMs);
}

void AppState::checkFirewalls() {
    if (!environment_.detectFirewalls) {
        return;
    }
    // A bus call and a file read: never on the main thread.
    checks_.run([this, detect = environment_.detectFirewalls] {
        ActiveFirewalls found = detect();
        // Only the posted part touches firewalls_ and emits the signal, so neither needs a lock.
        mainThread_.post([this, found = std::move(found)] {
            firewalls_ = found;
            emit firewallsChanged();
        });
    });
}

uint16_t AppState::port() const { return server_ ? server_->port() : environment_.port; }

std::optional<QString> AppState::lanAddress() const {
    return LanAddress::localIPv4Address(environment_.settings ? UserSettings::lanAddress(*environment_.settings)
                                                                  : std::nullopt);
}

void AppState::useCredentials(const VividuConfig& fresh) {
    // Stored first: while the port is still taken there is no server or pairing service to tell,
    // and the next startServer reads the password from here.
    config_ = fresh;
    if (server_) {
        server_->setPassword(config_.password);
    }
    if (auto pairing = pairService_.lock()) {
        pairing->setConfig(config_);
    }
    environment_.log(QStringLiteral("OrvellaVividu: the password can be read now (kept in ") + storeLogName(config_) +
                     QStringLiteral("); watches can connect"));
    // Emitted last, so whoever reacts finds the server and the pairing service already using the
    // new password.
    emit configChanged();
}
