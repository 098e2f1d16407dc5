#pragma once

#include "activity/ActivityEvents.h"
#include "activity/TransferTracker.h"
#include "config/ConnectionInfo.h"
#include "convert/ConversionProgress.h"
#include "present/PlaylistCounts.h"
#include "host/FirewallCheck.h"
#include "present/AutostartStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Colours and emphasis of the popover's texts; the widgets map them to the palette.
enum class Tone { primary, secondary, warning, success, failure, accent };

struct StyledText {
    QString text;
    double points = 11;
    Tone tone = Tone::secondary;
    bool semibold = false;
    bool monospaced = false;
};

// The popover's library section.
struct StatusLibrary {
    std::optional<StyledText> line;
    // Where the library is read from ("from ~/Music"), when `line` ends with it after " · ": a
    // popover shows it on a line of its own, elided in the middle, since a path wraps badly.
    std::optional<QString> source;
    bool spinner = false;
    std::optional<StyledText> protectionNotice;
    QString whyLink; // the support page, with the notice
    // While songs are converted for the watch, or when conversions are held up.
    std::optional<StyledText> conversionLine;
    std::optional<double> conversionProgress; // 0...1, while conversions run
    // Nothing can be served from the library (none found, empty, unreadable): Choose Library…
    // in the section itself.
    bool offerChoose = false;
};

// The observed state the popover is drawn from.
struct StatusInput {
    std::optional<QString> serverError;
    std::optional<QString> libraryError;
    bool libraryLoading = false;
    int64_t playlistCount = 0;
    int64_t servableTrackCount = 0;
    int64_t songsInNoPlaylist = 0; // of those, in no playlist offered
    QString libraryName;           // where the library is read from, as the user knows it
    int64_t excludedCount = 0;
    int64_t drmCount = 0;
    int64_t respelledCount = 0; // songs found under another spelling of their path
    int64_t libraryProgress = 0; // songs a long load has read so far
    int64_t waitingCount = 0;   // songs of the playlists waiting for conversion (part of excludedCount)
    PlaylistCounts playlists;   // said the same way here and in the guide
    ConversionProgress conversion;
    QString password;
    std::optional<QString> passwordError;
    QString baseURL;
    uint16_t port = ConnectionInfo::bridgePort; // the port the server listens on (or will, once it can)
    std::optional<QDateTime> lastWatchRequestAt;
    std::optional<QDateTime> pairApprovedAt;
    QString pairedWatchName; // of the watch paired last
    ActiveFirewalls firewalls;
    QDateTime now;
    bool showQR = false;
    QString connectionPayload;
    // activity
    std::optional<TransferTracker::Transfer> active;
    int64_t inFlightCount = 0;
    std::optional<double> activeFraction;
    std::optional<double> activeMBps;
    int64_t sessionCount = 0;
    int64_t sessionBytes = 0;
    std::vector<TransferTracker::Completed> recent;
    std::vector<NowPlaying> playing; // by other apps, the latest first
    bool syncTelemetry = false;
    // start at login
    AutostartStatus loginStatus = AutostartStatus::notRegistered;
    std::optional<QString> loginError;
    QString productSiteHost;
};
