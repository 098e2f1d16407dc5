#include "shell/WidgetFixtures.h"

#include "support/ChildProgram.h"
#include "support/EventLoop.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

App::App(LibraryLoadResult result, VividuConfig config) {
    AppState::Environment env;
    env.settings = settings;
    env.log = [](const QString&) {};
    env.port = 0;
    env.loadConfig = [config] { return config; };
    env.library.load = [result](const LoadRequest&) { return result; };
    state = std::make_unique<AppState>(env);
    front = std::make_unique<BridgeFront>(state.get(), settings, "kestrand.dev");
    waitUntil([&] { return !state->libraryLoading(); });
}

StatusView::Commands Surfaces::commandsWith(AutostartStatus login) {
    StatusView::Commands commands;
    commands.loginStatus = [login] { return login; };
    return commands;
}

bool Surfaces::pairTestWatch(App& app) {
    app.state->activity()->notePairApproved("Test Watch");
    return waitUntil([&] { return app.state->activity()->pairApprovedAt().has_value(); });
}

Surfaces::Surfaces(App& app, AutostartStatus login)
    : paired(pairTestWatch(app)),
      view(app.front.get(), commandsWith(login),
           [] { return QDateTime::currentDateTimeUtc().addSecs(3600); }),
      guide(app.front.get(), app.settings, [] {}) {
    view.show();
    view.setShowQR(true);
    guide.show();
}

// The playlists share a single track, and the counts are set by hand: snapshotWith(0, 4) has one
// servable track, no playlists and four excluded songs.
SnapshotRef snapshotWith(int playlists, int64_t drm) {
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(VividuTrack{"1", "t", {}, {}, 1, 1, "mp3", "/t.mp3"});
    snapshot->trackByID.insert(track);
    for (int i = 0; i < playlists; ++i) {
        snapshot->playlists.push_back({std::to_string(i), "P", {track}});
    }
    snapshot->servableTrackCount = 1;
    snapshot->excludedCount = drm;
    snapshot->drmCount = drm;
    return snapshot;
}

void inEachState(const std::function<void(const char* state, QWidget* popover, QWidget* guide)>& visit) {
    struct State {
        const char* name;
        LibraryLoadResult library;
        AutostartStatus login;
    };
    const State states[] = {
        {"ready with protected songs", snapshotWith(3, 2), AutostartStatus::enabled},
        {"nothing ready", snapshotWith(0, 4), AutostartStatus::turnedOff},
        {"one playlist", snapshotWith(1, 0), AutostartStatus::notRegistered},
        {"library error", LibraryLoadError{"/home/u/Music: EACCES"}, AutostartStatus::enabled},
    };
    for (const State& s : states) {
        App app(s.library);
        Surfaces surfaces(app, s.login);
        ASSERT_TRUE(surfaces.paired);
        waitUntil([] { return false; }, 50); // laid out and drawn
        visit(s.name, &surfaces.view, surfaces.guide.window());
    }
}

// Lists labels first and then buttons, whatever their place on screen. Visibility is judged
// relative to `root`, so the texts can be read even if `root` itself is hidden.
QStringList visibleTexts(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root) && !label->text().isEmpty()) {
            texts << label->text();
        }
    }
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->isVisibleTo(root)) {
            texts << button->text();
        }
    }
    return texts;
}

QString decodeQr(const QImage& image) {
    QTemporaryDir dir;
    const QString path = dir.filePath("qr.png");
    image.save(path);
    const auto decoded = ChildProgram::run("zbarimg", {"--raw", "-q", "-Sbinary", path}, 20000);
    QByteArray out = decoded ? decoded->first : QByteArray();
    if (out.endsWith('\n')) {
        out.chop(1);
    }
    return QString::fromUtf8(out);
}
