#include "shell/DisplayPlatform.h"
#include "shell/PopoverPlacement.h"

#include <gtest/gtest.h>

// A 1280 × 800 screen; the free area leaves out a 32 px bar, at the top (GNOME) or the bottom
// (KDE Plasma, Xfce at the bottom).
TEST(PopoverPlacement, ByTheIconOrOnTheSideOfTheScreenItWasClickedOn) {
    const QRect underTopBar(0, 32, 1280, 768), aboveBottomPanel(0, 0, 1280, 768);
    const QSize size(340, 420);
    struct Case {
        const char* name;
        QRect icon;
        QPoint pointer;
        QRect area;
        QPoint expected;
    } cases[] = {
        {"an XEmbed icon at the top: under it", {1000, 4, 24, 24}, {}, underTopBar, {841, 32}},
        {"an XEmbed icon at the bottom: above it", {600, 772, 24, 24}, {}, aboveBottomPanel, {441, 347}},
        {"an XEmbed icon at the right edge: kept on screen", {1250, 4, 24, 24}, {}, underTopBar, {939, 32}},
        // GNOME's extension: the pointer is in the top bar, or in the menu right under it.
        {"GNOME, clicked in the top bar: under the bar", {}, {1100, 14}, underTopBar, {930, 36}},
        {"GNOME, Open chosen in the menu: under the bar", {}, {1080, 150}, underTopBar, {910, 36}},
        {"GNOME, at the right edge: kept on screen", {}, {1270, 14}, underTopBar, {939, 36}},
        // KDE Plasma: the pointer is on the bottom panel.
        {"Plasma, clicked in the bottom panel: above it", {}, {700, 785}, aboveBottomPanel, {530, 343}},
        {"Plasma, at the left edge: kept on screen", {}, {10, 785}, aboveBottomPanel, {0, 343}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopoverPlacement::topLeft(size, c.icon, c.pointer, c.area), c.expected) << c.name;
    }
}

TEST(PopoverPlacement, OnlyAnX11SessionLetsAWindowPlaceItself) {
    struct Case {
        const char* platform;
        const char* session;
        const char* waylandDisplay;
        bool canPlace;
    } cases[] = {
        {"xcb", "x11", "", true},
        {"xcb", "", "", true},
        {"wayland", "wayland", "wayland-0", false},
        {"wayland-egl", "wayland", "wayland-0", false},
        {"xcb", "wayland", "wayland-0", false}, // through Xwayland: the pointer's position is stale
        {"xcb", "wayland", "", false},
        {"xcb", "", "wayland-0", false},
        {"offscreen", "", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopoverPlacement::windowCanPlaceItself(c.platform, c.session, c.waylandDisplay), c.canPlace)
            << c.platform << " " << c.session << " " << c.waylandDisplay;
    }
}

TEST(DisplayPlatform, GnomeOnWaylandRunsThroughXwaylandUnlessTheUserChose) {
    struct Case {
        DisplayPlatform::Session session;
        const char* expected;
    } cases[] = {
        {{"", "wayland", "GNOME", ":0"}, "xcb"},
        {{"", "wayland", "ubuntu:GNOME", ":0"}, "xcb"},
        {{"wayland", "wayland", "GNOME", ":0"}, ""},   // the user's choice stands
        {{"", "wayland", "GNOME", ""}, ""},            // no Xwayland: Wayland it is
        {{"", "wayland", "KDE", ":0"}, ""},            // Plasma frames Wayland windows as they ask
        {{"", "x11", "GNOME", ":0"}, ""},
        {{"", "", "XFCE", ":0"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayPlatform::preferred(c.session), QByteArray(c.expected))
            << c.session.sessionType.toStdString() << " " << c.session.desktop.toStdString();
    }
}
