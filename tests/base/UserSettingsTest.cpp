/*
 * Covers how UserSettings turns texts typed into the settings file into typed choices. Each test
 * reads the defaults from a fresh store, then writes several texts to one key in turn and reads
 * each back. A text that is not understood gives the default, not an error and not the choice
 * before it.
 */
#include "base/UserSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserSettings, BitrateAndCacheLimit) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    EXPECT_EQ(UserSettings::convertBitrateKbps(settings), 256);
    EXPECT_EQ(UserSettings::convertCacheLimitBytes(settings), 20'000'000'000);
    // Spaces around the number are ignored. A number that is not accepted is not moved to the
    // nearest limit: 1000 and 0 both give 256, just as a word does.
    const std::pair<const char*, int> bitrates[] = {{"192", 192}, {" 320 ", 320}, {"1000", 256}, {"0", 256}, {"fast", 256}};
    for (const auto& [text, kbps] : bitrates) {
        settings.writeText(SettingsKeys::convertBitrate, text);
        EXPECT_EQ(UserSettings::convertBitrateKbps(settings), kbps) << text;
    }
    // Units are powers of ten, and neither their case nor the space before them matters: 1.5 GB is
    // 1.5 times 1,000,000,000, so 1,500,000,000. A bare number counts bytes.
    const std::pair<const char*, int64_t> limits[] = {{"20 GB", 20'000'000'000}, {"500MB", 500'000'000},
                                                      {"1.5 GB", 1'500'000'000}, {"4096", 4096},
                                                      {"2 tb", 2'000'000'000'000}, {"lots", 20'000'000'000}};
    for (const auto& [text, bytes] : limits) {
        settings.writeText(SettingsKeys::convertCacheLimit, text);
        EXPECT_EQ(UserSettings::convertCacheLimitBytes(settings), bytes) << text;
    }
}

TEST(UserSettings, WatchLibraryAndSiteDefaults) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    EXPECT_TRUE(UserSettings::watchLibrary(settings));
    EXPECT_EQ(UserSettings::updateFeedURL(settings), QStringLiteral("https://kestrand.dev/orvella/linux/update.json"));
    // Only the host is replaced; the scheme and the path stay.
    settings.writeText(SettingsKeys::productSiteHost, QStringLiteral("example.test"));
    EXPECT_EQ(UserSettings::updateFeedURL(settings), QStringLiteral("https://example.test/orvella/linux/update.json"));
    // Watching stops only for the clear refusals in this table. An empty text or an unknown word
    // leaves it on.
    const std::pair<const char*, bool> watching[] = {{"false", false}, {" Off ", false}, {"0", false}, {"no", false},
                                                     {"true", true}, {"", true}, {"maybe", true}};
    for (const auto& [text, on] : watching) {
        settings.writeText(SettingsKeys::watchLibrary, text);
        EXPECT_EQ(UserSettings::watchLibrary(settings), on) << text;
    }
}

TEST(UserSettings, ChoicesByWord) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    using Style = UserSettings::TrayIconStyle;
    using Albums = UserSettings::AlbumPlaylists;
    EXPECT_EQ(UserSettings::trayIconStyle(settings), Style::automatic);
    EXPECT_EQ(UserSettings::albumPlaylists(settings), Albums::automatic);
    const std::pair<const char*, Style> styles[] = {{"symbolic", Style::symbolic}, {" Colour ", Style::colour},
                                                    {"color", Style::colour}, {"auto", Style::automatic},
                                                    {"pink", Style::automatic}};
    for (const auto& [text, style] : styles) {
        settings.writeText(SettingsKeys::trayIconStyle, text);
        EXPECT_EQ(UserSettings::trayIconStyle(settings), style) << text;
    }
    // The last row follows "never", so it shows that an unknown word goes back to automatic and
    // does not keep the earlier choice.
    const std::pair<const char*, Albums> albums[] = {{"ALWAYS", Albums::always}, {"never", Albums::never},
                                                     {"sometimes", Albums::automatic}};
    for (const auto& [text, choice] : albums) {
        settings.writeText(SettingsKeys::albumPlaylists, text);
        EXPECT_EQ(UserSettings::albumPlaylists(settings), choice) << text;
    }
}
