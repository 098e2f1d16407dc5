#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A playlist file of any kind a music folder may hold: M3U/M3U8, XSPF, PLS. Its songs are
// absolute, cleaned paths in the file's order, repeats kept.
struct PlaylistFile {
    std::optional<QString> title; // the name the file gives itself, when it gives one
    std::vector<QString> entries;
    int64_t otherSchemes = 0; // entries left out because they are not local files (streams, ...)

    // Whether a file name is a playlist file of a kind this reads (by its suffix).
    static bool isPlaylistName(const std::string& name);
    // Reads `content` as the kind its file name says; relative entries are resolved against
    // `playlistFolder`.
    static PlaylistFile parse(const QString& fileName, const QByteArray& content, const QString& playlistFolder);
};
