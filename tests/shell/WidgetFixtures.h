#pragma once

#include "core/AppState.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QWidget;

// A running bridge state over a given library result, on a free port, for the widget tests.
struct App {
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    std::unique_ptr<AppState> state;
    explicit App(LibraryLoadResult result, VividuConfig config = VividuConfig{"k7m2xq9vtp", std::nullopt, {}});
};

// A snapshot with one track in `playlists` playlists, and `drm` protected songs left out.
SnapshotRef snapshotWith(int playlists, int64_t drm);

// The texts of the labels and buttons below `root` that would be seen.
QStringList visibleTexts(QWidget* root);

// Decodes a QR image with a real decoder (zbarimg from zbar-tools).
QString decodeQr(const QImage& image);
