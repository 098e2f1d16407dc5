#include "app/BridgeEnvironment.h"

#include "activity/DBusSleepInhibitor.h"
#include "activity/SyncLog.h"
#include "base/UserSettings.h"
#include "host/FirewallCheck.h"
#include "config/KeyringWatcher.h"
#include "config/VividuConfigLoader.h"
#include "library/LibraryLoad.h"
#include "library/LibrarySource.h"

namespace BridgeEnvironment {

AppState::Environment make(std::shared_ptr<SettingsStore> settings) {
    AppState::Environment environment;
    environment.settings = settings;
    environment.loadConfig = [settings] { return VividuConfigLoader::load(PasswordHomes::openDefault(), *settings); };
    environment.credentials.reload = [settings] { return VividuConfigLoader::load(PasswordHomes::openDefault(false), *settings); };
    environment.detectFirewalls = [] { return FirewallCheck::detect(); };
    environment.credentials.watchKeyring = [](QObject* owner, std::function<void()> changed) {
        QObject::connect(new KeyringWatcher(owner), &KeyringWatcher::changed, owner, std::move(changed));
    };
    environment.library.convertedCacheFolder = ConvertedCache::defaultFolder();
    environment.library.progress = std::make_shared<std::atomic<int64_t>>(0);
    LibraryLoad::Options loading{ConvertedCache(environment.library.convertedCacheFolder),
                                 std::make_shared<FolderScanCache>(FolderScanCache::defaultPath()),
                                 environment.library.progress};
    environment.library.load = [settings, loading](const LoadRequest& request) {
        return LibraryLoad::run(LibrarySource(*settings), loading, request);
    };
    environment.library.location = [settings] { return LibrarySource(*settings).location(); };
    environment.sleepProvider = std::make_shared<DBusSleepInhibitor>(environment.log);
    environment.syncLogPath = SyncLog::defaultPath();
    environment.announcer.relayHost = UserSettings::relayHost(*settings);
    environment.announcer.relayCAFile = UserSettings::relayCAFile(*settings);
    return environment;
}

} // namespace BridgeEnvironment
