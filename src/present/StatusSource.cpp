#include "present/StatusSource.h"

#include "core/AppState.h"

StatusSource::StatusSource(AppState* state, QObject* parent) : QObject(parent) {
    const auto stateChanged = [this] { emit changed(true); };
    const auto counted = [this] { emit changed(false); };
    for (auto signal : {&AppState::snapshotChanged, &AppState::libraryErrorChanged, &AppState::libraryLoadingChanged,
                        &AppState::serverErrorChanged, &AppState::configChanged, &AppState::firewallsChanged}) {
        connect(state, signal, this, stateChanged);
    }
    if (ActivityStore* activity = state->activity()) {
        // Progress arrives many times a second during a download: it changes nothing outside.
        for (auto signal : {&ActivityStore::inFlightCountChanged, &ActivityStore::activeChanged,
                            &ActivityStore::sessionCountChanged, &ActivityStore::sessionBytesChanged,
                            &ActivityStore::lastWatchRequestAtChanged, &ActivityStore::playingChanged}) {
            connect(activity, signal, this, counted);
        }
        // A finished transfer is where the telemetry switch shows; a pairing may follow a move.
        for (auto signal : {&ActivityStore::recentChanged, &ActivityStore::pairApprovedAtChanged}) {
            connect(activity, signal, this, stateChanged);
        }
    }
    if (Converter* converter = state->converter()) {
        connect(converter, &Converter::progressChanged, this, counted);
    }
}
