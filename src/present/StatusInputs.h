#pragma once

#include "library/snapshot/LibrarySnapshot.h"
#include "present/StatusModel.h"

class AppState;

// What the status shows from outside the bridge's own state: the LAN address (the interfaces are
// enumerated) and the telemetry switch (the settings file is checked). Costly enough to be read
// only when it can have changed, not on every transfer progress.
struct StatusSurroundings {
    QString baseURL;
    bool syncTelemetry = false;
};
StatusSurroundings statusSurroundingsFrom(const AppState& state);

// The playlists of `snapshot` as the popover and the guide count them, with `conversion`'s songs.
PlaylistCounts playlistCountsFrom(const LibrarySnapshot& snapshot, const ConversionProgress& conversion);

// The status model's input read from the running bridge (login state and the view's own flags
// are the caller's to fill in).
StatusInput statusInputFrom(const AppState& state, const QDateTime& now, bool showQR,
                            const StatusSurroundings& surroundings);
// The same, with the surroundings read now.
StatusInput statusInputFrom(const AppState& state, const QDateTime& now, bool showQR);
