/*
 * Stands between AppState and the front ends: it passes the state's signals on as its own and
 * answers questions partly from three caches, the surroundings, the library's place and the
 * guide's input. StatusSource reports changes; when the state itself changed, readAgain drops the
 * caches and the next question fills them again. Counts that move without a change of state are
 * read afresh at each call. The settings, the converter and the activity store may be null, and
 * the questions that need them then answer with empty or zero values.
 */
#include "present/BridgeFront.h"

#include "convert/Converter.h"
#include "core/AppState.h"
#include "base/XdgPaths.h"
#include "library/load/LibraryKind.h"
#include "library/load/PlayerLibraries.h"
#include "library/load/LibrarySource.h"
#include "present/StatusInputs.h"
#include "present/StatusSource.h"

#include <QFileInfo>

BridgeFront::BridgeFront(AppState* state, std::shared_ptr<SettingsStore> settings, QString productSiteHost,
                         QObject* parent)
    : QObject(parent), state_(state), settings_(std::move(settings)), productSiteHost_(std::move(productSiteHost)) {
    // The caches are dropped before the signal goes out, so a slot that calls statusInput or
    // guideInput while handling it already gets the new state.
    connect(new StatusSource(state_, this), &StatusSource::changed, this, [this](bool changedState) {
        if (changedState) {
            readAgain();
        }
        emit changed(changedState);
    });
    connect(state_, &AppState::serverErrorChanged, this, &BridgeFront::serverChanged);
    connect(state_, &AppState::firewallsChanged, this, &BridgeFront::firewallsChanged);
    connect(state_, &AppState::configChanged, this, &BridgeFront::credentialsChanged);
    connect(state_, &AppState::libraryLoadingChanged, this, &BridgeFront::libraryLoadingChanged);
    connect(state_, &AppState::libraryProgressChanged, this, &BridgeFront::libraryProgressChanged);
    // The converter and the activity store are connected here and nowhere else, so both must exist
    // before this object is built.
    if (Converter* converter = state_->converter()) {
        connect(converter, &Converter::progressChanged, this, &BridgeFront::conversionChanged);
    }
    if (ActivityStore* activity = state_->activity()) {
        connect(activity, &ActivityStore::inFlightCountChanged, this, &BridgeFront::transfersInFlightChanged);
        connect(activity, &ActivityStore::transferBegan, this, &BridgeFront::transferBegan);
        connect(activity, &ActivityStore::transferEnded, this, &BridgeFront::transferEnded);
        connect(activity, &ActivityStore::playingStarted, this, &BridgeFront::clientPlaying);
        connect(activity, &ActivityStore::pairApprovedAtChanged, this, &BridgeFront::watchPaired);
    }
}

// Nothing is read here, only marked stale or dropped. Dropping destroys the objects behind the
// references that guideInput, libraryLocation and libraryPlayer return, so a caller must copy
// whatever it keeps past this call.
void BridgeFront::readAgain() {
    surroundingsStale_ = true;
    guideInput_.reset();
    library_.reset();
}

StatusInput BridgeFront::statusInput(const QDateTime& now, bool showQR) {
    if (surroundingsStale_) {
        surroundings_ = statusSurroundingsFrom(*state_);
        surroundingsStale_ = false;
    }
    // Only the surroundings come from the cache; the rest is taken from the state at each call,
    // which keeps transfer progress current.
    StatusInput in = statusInputFrom(*state_, now, showQR, surroundings_);
    in.productSiteHost = productSiteHost_;
    return in;
}

const BridgeFront::LibraryPlace& BridgeFront::library() {
    if (!library_) {
        LibraryPlace found;
        // Without settings the location is empty; both branches below are then skipped, leaving no
        // player and isFolder false.
        found.location = settings_ ? LibrarySource(*settings_).location() : QString();
        // What the last load found there: the main thread never looks at a disk itself, which
        // may be a share that does not answer. Before the first load, a path without a suffix
        // reads as a folder.
        const LibraryService::Located& located = state_->library()->located();
        // The located kind counts only while it belongs to the location now set. Once the setting
        // has changed and until the new load reports, the two differ, and the old player's name
        // would otherwise appear beside the new path.
        if (!found.location.isEmpty() && located.location == found.location) {
            found.player = LibraryKind::playerName(located.kind);
            found.isFolder = located.isFolder;
        } else if (!found.location.isEmpty()) {
            // suffix() works on the name alone: "/home/u/Music" has none and counts as a folder,
            // "/home/u/Library.xml" counts as a file.
            found.isFolder = QFileInfo(found.location).suffix().isEmpty();
        }
        library_ = std::move(found);
    }
    return *library_;
}

const QString& BridgeFront::libraryLocation() { return library().location; }

const QString& BridgeFront::libraryPlayer() { return library().player; }

const SetupGuideInput& BridgeFront::guideInput() {
    if (guideInput_) {
        // The conversions move on without a change of state: their counts are read each time.
        guideInput_->playlists = playlistCountsFrom(*state_->snapshot(), conversion());
        return *guideInput_;
    }
    // One snapshot serves the whole build, so the counts taken from it agree with each other.
    const SnapshotRef snapshot = state_->snapshot();
    SetupGuideInput in;
    in.libraryError = state_->libraryError();
    in.libraryLoading = state_->libraryLoading();
    in.playlistCount = static_cast<int64_t>(snapshot->playlists.size());
    in.excludedCount = snapshot->excludedCount;
    in.drmCount = snapshot->drmCount;
    in.productSiteHost = productSiteHost_;
    in.havePassword = !state_->config().password.isEmpty();
    in.passwordError = state_->config().passwordError;
    in.waitingCount = snapshot->waitingCount;
    in.playlists = playlistCountsFrom(*snapshot, conversion());
    in.serverError = state_->serverError();
    // Shortened for display only. The found libraries below keep their paths unshortened, because
    // such a path is what goes back into useLibrary.
    in.libraryLocation = XdgPaths::homeRelative(library().location);
    in.libraryIsFolder = library().isFolder;
    in.songCount = snapshot->servableTrackCount;
    // The order is kept, since the guide offers the first entry.
    for (const PlayerLibraries::Found& library : state_->foundLibraries()) {
        in.found.push_back({LibraryKind::playerName(library.kind), library.path, library.playlists});
    }
    guideInput_ = std::move(in);
    return *guideInput_;
}

ActiveFirewalls BridgeFront::firewalls() const { return state_->firewalls(); }

uint16_t BridgeFront::port() const { return state_->port(); }

std::vector<LibraryChoice> BridgeFront::foundLibraries() const {
    std::vector<LibraryChoice> choices;
    for (const PlayerLibraries::Found& found : state_->foundLibraries()) {
        choices.push_back({PlayerLibraries::describe(found), found.path});
    }
    return choices;
}

qint64 BridgeFront::transfersInFlight() const { return state_->activity() ? state_->activity()->inFlightCount() : 0; }

const VividuConfig& BridgeFront::credentials() const { return state_->config(); }

bool BridgeFront::libraryLoading() const { return state_->libraryLoading(); }

int64_t BridgeFront::libraryProgress() const { return state_->libraryProgress(); }

ConversionProgress BridgeFront::conversion() const {
    return state_->converter() ? state_->converter()->progress() : ConversionProgress{};
}

QString BridgeFront::pairedWatchName() const { return state_->activity() ? state_->activity()->pairedWatchName() : QString(); }

void BridgeFront::reloadLibrary() { state_->reloadLibrary(); }

void BridgeFront::useLibrary(const QString& path) {
    // The setting is written before the reload, because the library's location is derived from the
    // settings. Without settings the path is not remembered and only the reload happens.
    if (settings_) {
        settings_->writeText(SettingsKeys::libraryPath, path);
    }
    state_->reloadLibrary();
}
