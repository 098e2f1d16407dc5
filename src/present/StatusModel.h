#pragma once

#include "activity/ActivityEvents.h"
#include "activity/TransferTracker.h"
#include "config/ConnectionInfo.h"
#include "convert/Converter.h"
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

// Everything the popover shows, as plain values: built by `statusModel` from the observed state
// and tested without a display.
struct StatusModel {
    struct Header {
        Tone dot;          // failure (red) or success (green)
        StyledText title;  // 13 pt semibold
        StyledText subtitle;
    } header;

    StyledText lastWatchRequest;
    std::optional<StyledText> firewallHint;

    struct Qr {
        bool shown = false;
        QString payload;   // encoded when shown
        QString caption;
        QString toggleTitle;
        QString spoken; // the code's content in words, for a screen reader
    } qr;

    // There is a password to give a watch: the connection line and the QR code are offered.
    bool connectable = true;
    StyledText connectionLine; // selectable; empty when not connectable
    std::optional<StyledText> credentialWarning;

    struct Library {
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
    } library;

    struct Activity {
        enum class Kind { none, transfer, summary } kind = Kind::none;
        // transfer
        StyledText cardTitle;
        StyledText transferLine;
        StyledText percent;
        std::optional<StyledText> speed;
        double progress = 0;
        // summary
        StyledText sessionLine;
        struct Row {
            QUuid id;
            StyledText title;
            StyledText detail;
        };
        std::vector<Row> rows;
        // What other apps play now, beside the watch's sync, whatever the kind.
        std::vector<StyledText> playing;
    } activity;

    struct Login {
        bool checked = false;
        bool approvalRow = false;
        QString approvalText;
        QString approvalButton;
        std::optional<StyledText> error;
    } login;

    QString refreshTitle = QCoreApplication::translate("StatusModel", "Refresh Library");
    QString moreTitle = QCoreApplication::translate("StatusModel", "More");
    QStringList moreItems = {QCoreApplication::translate("StatusModel", "Choose Library…"),
                             QCoreApplication::translate("StatusModel", "Show Library Folder"),
                             QCoreApplication::translate("StatusModel", "Setup Guide"),
                             QCoreApplication::translate("StatusModel", "Check for Updates…"),
                             QCoreApplication::translate("StatusModel", "About Orvella Vividu")};
    QString quitTitle = QCoreApplication::translate("StatusModel", "Quit");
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
    Converter::Progress conversion;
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

StatusModel statusModel(const StatusInput& input);

// Texts shared with the setup guide.
QString protectionNoticeText(int64_t drmCount);
// What opens TCP `port` in the active firewalls, one command a line; empty when none is on.
QStringList firewallCommands(const ActiveFirewalls& firewalls, uint16_t port);
// The firewall note for `port`: the exact commands for an active firewall, else the general sentence.
QString firewallNote(const ActiveFirewalls& firewalls, uint16_t port);
// What the user is told while there is no password to give a watch: the reason and what to do.
QString credentialProblemText(const std::optional<QString>& passwordError);
QString supportLink(const QString& productSiteHost);
// "3,400": a count with thousands grouped, as progress lines show it.
QString groupedCount(int64_t count);
// "Reading your Music library: 42,000 songs".
QString libraryProgressText(int64_t songs);
// "Converting songs for the watch: 120 of 3,400".
QString conversionProgressText(int64_t settled, int64_t total);
