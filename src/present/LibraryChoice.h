#pragma once

#include <QString>

// A music player's library found in the user's folders, as the library chooser offers it.
struct LibraryChoice {
    QString description; // "Rhythmbox — 12 playlists, 3,400 songs"
    QString path;
};
