// A bridge server for benchmarks: serves one file as the single track "1" of playlist "1" with a
// known password, on the given port, until SIGTERM.
#include "server/VividuServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench-bridge FILE PASSWORD PORT\n");
        return 2;
    }
    // A client that hangs up during a send would otherwise raise SIGPIPE, whose default action
    // ends the process; ignored, the write just fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    const QFileInfo file(args[1]);
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(
        VividuTrack{"1", "Bench", std::nullopt, std::nullopt, 1, file.size(), "mp3",
                    file.absoluteFilePath().toStdString()});
    // The map and the playlist share one track object, and the count below matches that single
    // entry, so the three must change together.
    snapshot->trackByID.emplace("1", track);
    snapshot->playlists.push_back(VividuPlaylist{"1", "Bench", {track}});
    snapshot->servableTrackCount = 1;
    auto index = std::make_shared<LibraryIndex>();
    // The index is filled before the server starts, so that the first request already finds the
    // track.
    index->replace(snapshot);
    VividuServer server({VividuConfig{args[2], std::nullopt}, index, nullptr, nullptr},
                        VividuServer::Options{static_cast<uint16_t>(args[3].toUInt())});
    if (const auto failure = server.start()) {
        std::fprintf(stderr, "bench-bridge: %s\n", qPrintable(*failure));
        return 1;
    }
    return app.exec();
}
