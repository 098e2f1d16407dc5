// Playlist files of a music folder: the same bytes as each kind (M3U, XSPF, PLS).
#include "library/sources/playlists/PlaylistFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* name : {"list.m3u", "list.xspf", "list.pls"}) {
        PlaylistFormats::parse(QString::fromLatin1(name), bytes, QStringLiteral("/music/lists"));
    }
    return 0;
}
