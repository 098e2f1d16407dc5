#pragma once

#include "library/snapshot/LibrarySnapshot.h"
#include "server/StreamFormat.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>
#include <variant>

// A whole response decided by the router: status, content type and body.
struct Reply {
    int status = 200;
    QString contentType;
    QByteArray body;
    bool headOnly = false; // the answer to a HEAD request: the head, with the body's length
};

// The answer that is a track's file, streamed by the media streamer.
struct StreamTrack {
    TrackRef track;
    std::optional<QString> bt; // the watch's Bluetooth state, as sent
    Reply unreadable;          // the answer when the file cannot be opened, in the client's format
    std::optional<QString> range; // the request's Range header
    bool headOnly = false;        // a HEAD request: the head alone
    std::optional<StreamFormat> transcode; // the copy a client asked for; none: the file as it is
    // Once that copy is ready: its file, sent in place of the track's, and its content type.
    std::string copyFile;
    QString copyType;
};

// The answer that is an album's cover, found (and scaled) off the server thread.
struct CoverArtRequest {
    std::vector<std::string> songFiles; // the album's songs worth a look
    std::string albumKey;               // the album's id: the cached thumbnails' names
    std::string playerImage;            // the picture the player keeps for the album; empty: none
    int size = 0;                       // pixels on the longer side; 0: as it is
    QString cacheFolder;
    SnapshotRef keptFor; // the snapshot the thumbnail is kept in memory for; none: not kept
};

// What a route returns.
using RouteResult = std::variant<Reply, StreamTrack, CoverArtRequest>;
