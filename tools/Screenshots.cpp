// Renders the popover and the setup guide in their main states to PNG files, on Qt's offscreen
// platform, for the README and for review, in the desktop's language (LANG=de_DE.UTF-8 for the
// German ones), in the style's light palette or, with --dark, in a dark one as dark desktop themes
// set it. Usage: ov-screenshots OUTPUT_FOLDER [--dark]
#include "base/Translations.h"
#include "config/ConnectionInfo.h"
#include "core/AppState.h"
#include "present/BridgeFront.h"
#include "shell/Palette.h"
#include "shell/SetupWindowController.h"
#include "shell/SetupGuideView.h"
#include "shell/StatusView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

void settle(const std::function<bool()>& done = [] { return true; }) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QApplication::processEvents();
}

SnapshotRef demoSnapshot() {
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(VividuTrack{"1", "Song", {}, {}, 200, 5000000, "mp3", "/x.mp3"});
    snapshot->trackByID.insert(track);
    for (int i = 0; i < 12; ++i) {
        snapshot->playlists.push_back({std::to_string(i), "Playlist", {track}});
    }
    snapshot->servableTrackCount = 840;
    snapshot->excludedCount = 8;
    snapshot->drmCount = 5;
    return snapshot;
}

struct Scene {
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    std::unique_ptr<AppState> state;
    std::unique_ptr<BridgeFront> front; // what the views see of `state`

    Scene(std::function<LibraryLoadResult()> loader, bool waitForLoad = true) {
        AppState::Environment env;
        env.settings = settings;
        env.log = [](const QString&) {};
        // The port the watch uses, so the pictures and their QR code show it; another one only
        // when a bridge already listens there.
        env.port = ConnectionInfo::bridgePort;
        env.loadConfig = [] { return VividuConfig{"k7m2xq9vtp", std::nullopt, {}}; };
        env.library.load = [loader](const LoadRequest&) { return loader(); };
        state = std::make_unique<AppState>(env);
        if (state->serverError()) {
            state.reset();
            env.port = 0;
            state = std::make_unique<AppState>(env);
            std::fprintf(stderr, "port %d is taken: the pictures show port %d\n", ConnectionInfo::bridgePort,
                         state->port());
        }
        front = std::make_unique<BridgeFront>(state.get(), settings, QStringLiteral("kestrand.dev"));
        if (waitForLoad) {
            settle([&] { return !state->libraryLoading(); });
        }
    }
};

void save(QWidget* widget, const QString& path) {
    widget->adjustSize();
    settle();
    if (widget->grab().save(path)) {
        std::printf("wrote %s\n", qPrintable(path));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Translations::install();
    if (argc > 2 && QByteArray(argv[2]) == "--dark") {
        QApplication::setPalette(Palette::darkTheme());
    }
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(out);

    {
        Scene scene([] { return LibraryLoadResult(demoSnapshot()); });
        // One moment for every picture, so the time-dependent lines agree.
        const QDateTime moment = QDateTime::currentDateTimeUtc();
        StatusView view(scene.front.get(), {}, [moment] { return moment; });
        view.show();
        save(&view, out + "/popover-idle.png");

        view.setShowQR(true);
        save(&view, out + "/popover-qr.png");
        view.setShowQR(false);

        ActivityStore* activity = scene.state->activity();
        const QUuid id = QUuid::createUuid();
        activity->transferStarted({id, "Harbour Lights", QString("The Quiet Coast"), 8400000, "192.168.1.30", {}});
        activity->transferStarted({QUuid::createUuid(), "Second Song", {}, 4000000, "192.168.1.30", {}});
        QThread::msleep(600);
        activity->transferProgressed(id, 5460000);
        // Progress reaches the popover in batches, drawn at most ten times a second.
        QElapsedTimer drawn;
        drawn.start();
        settle([&] { return drawn.elapsed() > 300; });
        save(&view, out + "/popover-transferring.png");
    }
    {
        Scene scene([] { return LibraryLoadResult(demoSnapshot()); });
        SetupWindowController guide(scene.front.get(), scene.settings, [] {});
        guide.show();
        save(guide.window(), out + "/guide-ready.png");
    }
    {
        // A load that stays under way while the picture is taken.
        Scene scene([] {
            QThread::sleep(3);
            return LibraryLoadResult(demoSnapshot());
        }, false);
        SetupWindowController guide(scene.front.get(), scene.settings, [] {});
        guide.show();
        save(guide.window(), out + "/guide-reading.png");
        settle([&] { return !scene.state->libraryLoading(); });
    }
    {
        Scene scene([] {
            return LibraryLoadResult(LibraryLoadError{QStringLiteral("/home/you/Music: no such file or folder")});
        });
        SetupWindowController guide(scene.front.get(), scene.settings, [] {});
        guide.show();
        save(guide.window(), out + "/guide-attention.png");
    }
    return 0;
}
