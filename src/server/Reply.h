#pragma once

#include "library/snapshot/LibrarySnapshot.h"

#include <QByteArray>
#include <QString>
#include <optional>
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
};

// What a route returns.
using RouteResult = std::variant<Reply, StreamTrack>;
