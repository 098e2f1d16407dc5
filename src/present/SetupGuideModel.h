#pragma once

#include "present/PlaylistCounts.h"

#include "present/StatusModel.h"

// The first-run guide's library step, from the app state.
struct SetupGuideModel {
    enum class State { ready, reading, attention } state = State::attention;
    QString icon;     // symbol name: checkmark.circle.fill, hourglass, exclamationmark.triangle.fill
    Tone iconTone = Tone::warning;
    QString heading = QCoreApplication::translate("SetupGuideModel", "Music library access");
    QStringList lines;
    bool checkAgain = false;          // the "Check again" button
    bool chooseLibrary = false; // the "Choose Library…" button
    // A music player's library found in the user's folders, offered when the one in use gives
    // the watch nothing: the button's text ("Use Rhythmbox") and the path it sets.
    std::optional<std::pair<QString, QString>> useLibrary;
    std::optional<QString> protectionNotice;
    QString whyLink;
    // The watch step: what to do on the watch, or why it cannot connect yet.
    QString watchStep;
    bool watchStepIsProblem = false;
};

struct SetupGuideInput {
    std::optional<QString> libraryError;
    bool libraryLoading = false;
    int64_t playlistCount = 0;
    int64_t excludedCount = 0;
    int64_t drmCount = 0;
    QString productSiteHost;
    bool havePassword = true;
    std::optional<QString> passwordError = std::nullopt;
    int64_t waitingCount = 0; // songs waiting for conversion, part of excludedCount
    PlaylistCounts playlists = {}; // said the same way here and in the popover
    std::optional<QString> serverError = std::nullopt; // why the server does not serve (yet)
    QString libraryLocation = QString(); // as shown ("~/Music"); empty: unknown
    bool libraryIsFolder = false;
    int64_t songCount = 0; // songs the watch can play, in playlists or not
    // Music players' libraries found (the first is offered): the player's name, its path and
    // how many playlists it has.
    struct Found {
        QString player;
        QString path;
        int64_t playlists = 0;
    };
    std::vector<Found> found = {};
};

SetupGuideModel setupGuideModel(const SetupGuideInput& input);
