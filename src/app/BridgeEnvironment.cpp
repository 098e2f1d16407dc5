#include "app/BridgeEnvironment.h"

#include "activity/DBusSleepInhibitor.h"
#include "activity/SyncLog.h"
#include "config/FirewallCheck.h"
#include "config/KeyringWatcher.h"
#include "config/VividuConfigLoader.h"
#include "library/LibraryLoad.h"
#include "library/LibrarySource.h"

namespace BridgeEnvironment {

AppState::Environment make(std::shared_ptr<SettingsStore> settings) {
    AppState::Environment environment;
    environment.settings = settings;
    environment.loadConfig = [settings] { return VividuConfigLoader::load(Keychain::openDefault(), *settings); };
    environment.reloadConfig = [settings] { return VividuConfigLoader::load(Keychain::openDefault(false), *settings); };
    environment.detectFirewalls = [] { return FirewallCheck::detect(); };
    environment.watchKeyring = [](QObject* owner, std::function<void()> changed) {
        QObject::connect(new KeyringWatcher(owner), &KeyringWatcher::changed, owner, std::move(changed));
    };
    environment.convertedCacheFolder = ConvertedCache::defaultFolder();
    environment.loadProgress = std::make_shared<std::atomic<int64_t>>(0);
    LibraryLoad::Options loading{ConvertedCache(environment.convertedCacheFolder),
                                 std::make_shared<FolderScanCache>(FolderScanCache::defaultPath()),
                                 environment.loadProgress};
    environment.loadLibrary = [settings, loading] { return LibraryLoad::run(LibrarySource(*settings), loading); };
    environment.libraryLocation = [settings] { return LibrarySource(*settings).location(); };
    environment.sleepProvider = std::make_shared<DBusSleepInhibitor>(environment.log);
    environment.syncLogPath = SyncLog::defaultPath();
    environment.announcer.relayHost = settings->readText(SettingsKeys::relayHost)
                                          .value_or(QString::fromLatin1(Announcer::defaultRelayHost));
    environment.announcer.relayCAFile = settings->readText(SettingsKeys::relayCAFile).value_or(QString());
    return environment;
}

} // namespace BridgeEnvironment
