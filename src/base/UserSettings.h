#pragma once

#include "base/SettingsStore.h"

#include <QString>
#include <cstdint>
#include <optional>

// Typed reads of the settings a user may set, each with its default, in one place. Anything that
// cannot be read as the setting's kind is its default.
namespace UserSettings {

inline constexpr const char* defaultProductSiteHost = "kestrand.dev";
inline constexpr const char* defaultRelayHost = "relay.kestrand.dev";
inline constexpr int defaultBitrateKbps = 256;
inline constexpr int64_t defaultCacheLimitBytes = 20'000'000'000;

// "productSiteHost": where the help pages and updates live.
QString productSiteHost(const SettingsStore& settings);
// "updateFeedURL": https://<productSiteHost>/orvella/linux/update.json unless set; empty (no update
// check) unless set in a build for a distribution package.
QString updateFeedURL(const SettingsStore& settings);
// "relayHost" and "relayCAFile" (empty: the system's authorities).
QString relayHost(const SettingsStore& settings);
QString relayCAFile(const SettingsStore& settings);
// "lanAddress": the address the watch is told to use; none when unset.
std::optional<QString> lanAddress(const SettingsStore& settings);
// "watchLibrary": on unless false, 0, off or no.
bool watchLibrary(const SettingsStore& settings);
// "convertBitrate": kbit/s, 32 to 320.
int convertBitrateKbps(const SettingsStore& settings);
// "transferStallSeconds": how long a song's file may give no byte before its transfer ends;
// 1 to 3600, default 30.
int transferStallSeconds(const SettingsStore& settings);
// "networkPollSeconds": how often a library on a network file system is looked at for changes
// made on other computers; 2 to 3600, default 60.
int networkPollSeconds(const SettingsStore& settings);
// "convertCacheLimit": bytes, or a number with KB, MB, GB or TB (decimal).
int64_t convertCacheLimitBytes(const SettingsStore& settings);

// "albumPlaylists": whether a music folder's albums are offered as playlists. auto (the default):
// when the folder holds no playlist file; always; never.
enum class AlbumPlaylists { automatic, always, never };
AlbumPlaylists albumPlaylists(const SettingsStore& settings);

// "trayIconStyle": the tray icon's look. auto (the default): the panel's single-colour (symbolic)
// style on desktops whose panels use it (GNOME, Unity, Budgie, Pantheon), else in colour;
// colour; symbolic.
enum class TrayIconStyle { automatic, colour, symbolic };
TrayIconStyle trayIconStyle(const SettingsStore& settings);

} // namespace UserSettings
