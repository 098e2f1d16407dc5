#pragma once

#include "library/snapshot/LibrarySnapshot.h"
#include "server/http/Reply.h"
#include "server/media/StreamFormat.h"

#include <QString>
#include <optional>
#include <string>

// A song's bytes as a client asked for them: its file, a part of it, or a copy in another format,
// sent by the media streamer.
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
