#pragma once

#include "core/AppState.h"
#include "present/BridgeFront.h"
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QWidget;

// A running bridge state over a given library result, on a free port, for the widget tests.
struct App {
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    std::unique_ptr<AppState> state;
    std::unique_ptr<BridgeFront> front; // what the views see of `state`
    explicit App(LibraryLoadResult result, VividuConfig config = VividuConfig{"k7m2xq9vtp", std::nullopt, {}});
};

// The popover (its QR code shown, an hour after a watch was paired and never heard from again:
// the firewall hint shows) and the guide over `app`, both shown: the surfaces a state is read on.
struct Surfaces {
    bool paired; // first: the watch is paired before the popover is drawn
    StatusView view;
    SetupWindowController guide;
    Surfaces(App& app, AutostartStatus login);
    static StatusView::Commands commandsWith(AutostartStatus login);
    static bool pairTestWatch(App& app);
};

// The popover and the guide in states that show their lines, buttons and notices (protected songs,
// nothing ready, one playlist, a library error); `visit` sees each with its widgets laid out.
void inEachState(const std::function<void(const char* state, QWidget* popover, QWidget* guide)>& visit);

// A snapshot with one track in `playlists` playlists, and `drm` protected songs left out.
SnapshotRef snapshotWith(int playlists, int64_t drm);

// The texts of the labels and buttons below `root` that would be seen.
QStringList visibleTexts(QWidget* root);

// Decodes a QR image with a real decoder (zbarimg from zbar-tools).
QString decodeQr(const QImage& image);
