/*
 * Words the playlist counts for both the popover and the guide, so the two cannot drift apart.
 */
#include "present/PlaylistCounts.h"

#include <QCoreApplication>

// Held-back playlists are added, converting ones are not, as they may already be in either number:
// 2 offered and 1 held back give 3.
QString PlaylistCounts::playlistsText() const {
    // (lupdate reads a plural's count only as a plain name)
    const int all = static_cast<int>(offered + heldBack);
    return albums ? QCoreApplication::translate("PlaylistCounts", "%n album(s) as playlists", "", all)
                  : QCoreApplication::translate("PlaylistCounts", "%n playlist(s)", "", all);
}

QString PlaylistCounts::convertingText() const {
    // Callers test for the empty string to choose another wording.
    if (!convertingNow || converting < 1) {
        return {};
    }
    const int playlists = static_cast<int>(converting);
    // translate fills in %n, then each arg call takes the lowest marker left, so the settled songs
    // must come before the total.
    return QCoreApplication::translate("PlaylistCounts", "%n still converting (%1 of %2 songs)", "", playlists)
        .arg(songsSettled)
        .arg(songsTotal);
}
