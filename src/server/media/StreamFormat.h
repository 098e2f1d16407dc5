#pragma once

#include "library/snapshot/VividuTrack.h"

#include <QHash>
#include <QString>
#include <optional>
#include <string>

// What a client's `stream` asks a song to become, from `maxBitRate` (kbit/s; 0 or none: any) and
// `format` ("mp3", "opus", "raw"): none where the file itself answers (no parameter, "raw", or a
// file already in the format at no more than the bit rate), else the format and bit rate of the
// copy to make. A bit rate alone below the file's asks for MP3, which every client plays; another
// format than these is read as none. The bit rate is never above the file's own and is rounded to
// one the encoder offers, so that the copies kept are few. Pure.
struct StreamFormat {
    std::string format; // "mp3" or "opus"
    int kbps = 0;

    static std::optional<StreamFormat> of(const QHash<QString, QString>& params, const VividuTrack& track);
    // The bit rate of the song's file: as its source said, else from its size and length; 0: unknown.
    static int fileKbps(const VividuTrack& track);
    // The content type of a copy in `format`.
    static QString contentType(const std::string& format);
    bool operator==(const StreamFormat&) const = default;
};
