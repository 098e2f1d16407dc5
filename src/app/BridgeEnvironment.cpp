/*
 * Fills in the bridge's environment with loaders, caches and paths, along one path for desktop and
 * headless starts. The lambdas that need the settings share ownership of them and read them again
 * at each call, while the poll interval and the relay values are read once, here. Library loads go
 * through a single set of options, whose progress counter is the one the environment carries.
 */
#include "app/BridgeEnvironment.h"

#include "activity/PlayCounts.h"

#include "activity/DBusSleepInhibitor.h"
#include "activity/SyncLog.h"
#include "base/UserSettings.h"
#include "config/KeyringWatcher.h"
#include "config/VividuConfigLoader.h"
#include "host/FirewallCheck.h"
#include "library/load/LibraryLoad.h"
#include "library/load/LibrarySource.h"
#include "library/load/PlayerLibraries.h"

namespace BridgeEnvironment {

AppState::Environment make(std::shared_ptr<SettingsStore> settings, bool headless) {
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
    // Built after the cache folder and the counter are set because it copies both; built earlier,
    // it would miss them and loads would count where nobody looks.
    LibraryLoad::Options loading{ConvertedCache(environment.library.convertedCacheFolder),
                                 std::make_shared<FolderScanCache>(FolderScanCache::defaultPath()),
                                 environment.library.progress};
    environment.library.load = [settings, loading, headless](const LoadRequest& request) {
        return LibraryLoad::run(LibrarySource(*settings, headless), loading, request);
    };
    environment.library.watcher.networkPoll = std::chrono::seconds(UserSettings::networkPollSeconds(*settings));
    environment.library.location = [settings, headless] { return LibrarySource(*settings, headless).location(); };
    // With no library chosen, the players' libraries the user could choose (not the one in use).
    environment.library.discover = [settings, headless] {
        std::vector<PlayerLibraries::Found> found;
        // An unset path and an empty one count the same: no library chosen. With a path set,
        // nothing is offered.
        if (!settings->readText(SettingsKeys::libraryPath).value_or(QString()).isEmpty()) {
            return found;
        }
        const QString inUse = LibrarySource(*settings, headless).location();
        // Paths are compared as plain strings: if the survey finds A and B and A is in use, only B
        // is returned.
        for (PlayerLibraries::Found& library : PlayerLibraries::survey()) {
            if (library.path != inUse) {
                found.push_back(std::move(library));
            }
        }
        return found;
    };
    environment.sleepProvider = std::make_shared<DBusSleepInhibitor>(environment.log);
    environment.syncLogPath = SyncLog::defaultPath();
    environment.playsPath = PlayCounts::defaultPath();
    environment.announcer.relayHost = UserSettings::relayHost(*settings);
    environment.announcer.relayCAFile = UserSettings::relayCAFile(*settings);
    return environment;
}

} // namespace BridgeEnvironment
