#pragma once

#include <QString>
#include <cstdint>

// How many playlists the library gives the watch, said the same way in the popover and the guide:
// "3 albums as playlists · 1 still converting (2 of 9 songs)".
struct PlaylistCounts {
    int64_t offered = 0;    // offered now (the models take it from their playlist count)
    int64_t heldBack = 0;   // waiting for their first song to be converted
    int64_t converting = 0; // with songs still waiting for conversion (the held back among them)
    bool albums = false;    // a music folder's albums, offered as playlists
    // While conversions run: the songs settled and all of this round.
    bool convertingNow = false;
    int64_t songsSettled = 0;
    int64_t songsTotal = 0;

    // "3 albums as playlists", "1 playlist": the offered and the held back.
    QString playlistsText() const;
    // "1 still converting (2 of 9 songs)"; empty while no conversion runs.
    QString convertingText() const;
};
