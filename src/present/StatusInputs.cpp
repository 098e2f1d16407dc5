/*
 * Copies the bridge's live state into one plain StatusInput, from which statusModel works without
 * touching AppState. The costly readings are kept apart: a caller that holds on to a
 * StatusSurroundings passes it in, while the shorter statusInputFrom reads a new one and then goes
 * the same way. The conversion's progress is read before the playlist counts, which are made from
 * it.
 */
#include "present/StatusInputs.h"

#include "config/ConnectionInfo.h"
#include "core/AppState.h"

StatusSurroundings statusSurroundingsFrom(const AppState& state) {
    StatusSurroundings surroundings;
    surroundings.baseURL = ConnectionInfo::baseURLFor(state.lanAddress(), state.port());
    // No activity store counts as telemetry off.
    surroundings.syncTelemetry = state.activity() && state.activity()->syncTelemetry();
    return surroundings;
}

StatusInput statusInputFrom(const AppState& state, const QDateTime& now, bool showQR) {
    return statusInputFrom(state, now, showQR, statusSurroundingsFrom(state));
}

PlaylistCounts playlistCountsFrom(const LibrarySnapshot& snapshot, const ConversionProgress& conversion) {
    PlaylistCounts counts;
    counts.offered = static_cast<int64_t>(snapshot.playlists.size());
    counts.heldBack = snapshot.playlistsHeldBack;
    counts.converting = snapshot.playlistsConverting;
    counts.albums = snapshot.playlistsAreAlbums;
    counts.convertingNow = conversion.running;
    // A failed song is settled too, since nothing more is awaited from it: 117 done and 3 failed
    // of 120 give 120.
    counts.songsSettled = conversion.done + conversion.failed;
    counts.songsTotal = conversion.total;
    return counts;
}

StatusInput statusInputFrom(const AppState& state, const QDateTime& now, bool showQR,
                            const StatusSurroundings& surroundings) {
    StatusInput in;
    in.serverError = state.serverError();
    in.libraryError = state.libraryError();
    in.libraryLoading = state.libraryLoading();
    in.libraryProgress = state.libraryProgress();
    // One snapshot serves all the library counts below, so that they agree with each other; asking
    // the state anew for each could mix the figures of two loads.
    const SnapshotRef snapshot = state.snapshot();
    in.playlistCount = static_cast<int64_t>(snapshot->playlists.size());
    in.servableTrackCount = snapshot->servableTrackCount;
    in.songsInNoPlaylist = snapshot->songsInNoPlaylist;
    in.libraryName = QString::fromStdString(snapshot->sourceName);
    in.excludedCount = snapshot->excludedCount;
    in.drmCount = snapshot->drmCount;
    in.respelledCount = snapshot->respelledCount;
    in.waitingCount = snapshot->waitingCount;
    if (const Converter* converter = state.converter()) {
        in.conversion = converter->progress();
    }
    // Has to follow the reading of `in.conversion`, which keeps its defaults when there is no
    // converter.
    in.playlists = playlistCountsFrom(*snapshot, in.conversion);
    in.password = state.config().password;
    in.passwordError = state.config().passwordError;
    in.baseURL = surroundings.baseURL;
    in.port = state.port();
    in.now = now;
    in.showQR = showQR;
    // The payload carries the password, so it is made only when a code is asked for and there is a
    // password to put in it.
    if (showQR && !in.password.isEmpty()) {
        in.connectionPayload = ConnectionInfo::connectionPayload(in.password, in.baseURL);
    }
    if (const ActivityStore* activity = state.activity()) {
        in.lastWatchRequestAt = activity->lastWatchRequestAt();
        in.pairApprovedAt = activity->pairApprovedAt();
        in.pairedWatchName = activity->pairedWatchName();
        in.firewalls = state.firewalls();
        in.active = activity->active();
        in.inFlightCount = activity->inFlightCount();
        in.activeFraction = activity->activeFraction();
        in.activeMBps = activity->activeMBps();
        in.sessionCount = activity->sessionCount();
        in.sessionBytes = activity->sessionBytes();
        in.recent = activity->recent();
        in.playing = activity->playing();
        in.syncTelemetry = surroundings.syncTelemetry;
    }
    return in;
}
