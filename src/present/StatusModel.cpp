/*
 * Turns a StatusInput into the finished texts, tones and flags of the popover. The sections are
 * filled from top to bottom, and the current time comes in as `in.now`, so the same input can be
 * replayed in a test. The QR code and the connection line both hang on `model.connectable`, which
 * is therefore set before them. An activity card is either a running transfer or the session's
 * summary, while the songs of other apps are added in both cases.
 */
#include "present/StatusModel.h"

#include "present/LibraryLines.h"
#include "base/Translations.h"
#include "config/VividuConfig.h"
#include "present/ActivityTexts.h"
#include "present/ByteCountText.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace {

// StyledText is filled by position, so a change to the order of its fields has to be followed here
// and in `mono`. Semibold titles are written out in full below, as neither helper makes them.
StyledText text(const QString& value, double points, Tone tone = Tone::secondary) {
    return StyledText{value, points, tone, false, false};
}

StyledText mono(const QString& value, double points) {
    return StyledText{value, points, Tone::secondary, false, true};
}

// Plain digits with no grouping, for the percentage and the "+2 more" count; larger counts go
// through groupedCount.
QString decimal(int64_t value) { return QString::number(value); }

} // namespace

// The header names one problem, the gravest first: a server error hides a missing password, and
// that hides a library with nothing to sync. A missing password is still told under the connection
// line, whatever the header says.
StatusModel statusModel(const StatusInput& in) {
    StatusModel model;

    // 1. Server header
    if (in.serverError) {
        model.header = {Tone::failure, StyledText{QCoreApplication::translate("StatusModel", "Server not running"), 13, Tone::primary, true},
                        text(*in.serverError, 10.5)};
    } else if (in.password.isEmpty()) {
        // Serving, but a watch could not be given what it needs to log in: not ready.
        model.header = {Tone::warning,
                        StyledText{QCoreApplication::translate("StatusModel", "Serving your Music library"), 13, Tone::primary, true},
                        text(QCoreApplication::translate("StatusModel", "Not ready: no password for the watch"), 10.5, Tone::warning)};
    } else if (const std::optional<QString> notReady = libraryNotReadyText(in)) {
        // Serving, but a watch that connects would find nothing to sync: not ready either.
        model.header = {Tone::warning,
                        StyledText{QCoreApplication::translate("StatusModel", "Serving your Music library"), 13, Tone::primary, true},
                        text(*notReady, 10.5, Tone::warning)};
    } else {
        model.header = {Tone::success,
                        StyledText{QCoreApplication::translate("StatusModel", "Serving your Music library"), 13, Tone::primary, true},
                        text(QCoreApplication::translate("StatusModel", "Ready for Orvella to connect"), 10.5)};
    }

    // 2. Watch contact
    if (in.pairApprovedAt && !in.pairedWatchName.isEmpty() &&
        (!in.lastWatchRequestAt || *in.lastWatchRequestAt < *in.pairApprovedAt)) {
        // Just paired: confirmed until the watch's first request.
        model.lastWatchRequest = text(QCoreApplication::translate("StatusModel", "Paired with “%1”").arg(in.pairedWatchName), 10.5);
    } else {
        // With a pairing approved at 10:05 and the last request at 09:50 the branch above confirms
        // the pairing; a request at 10:05 or later leads here, and so does a pairing without a
        // watch name.
        model.lastWatchRequest = text(ActivityTexts::lastWatchRequestText(in.lastWatchRequestAt, in.now), 10.5);
    }
    if (ActivityTexts::showsFirewallHint(in.pairApprovedAt, in.lastWatchRequestAt, in.now)) {
        // firewallNote is asked only when a firewall is active, for its commands. Its own general
        // sentence would repeat the "if" this hint opens with, so the other case has a sentence of
        // its own.
        model.firewallHint = text(in.firewalls.any()
                                      ? QCoreApplication::translate("StatusModel", "If your watch can't reach this "
                                                                                   "computer: %1")
                                            .arg(firewallNote(in.firewalls, in.port))
                                      : QCoreApplication::translate("StatusModel", "If your watch can't reach this "
                                                                                   "computer, check that a firewall "
                                                                                   "allows incoming TCP port %1.")
                                            .arg(in.port),
                                  10.5);
    }

    // 3. QR
    model.connectable = !in.password.isEmpty();
    // Asking for the code is not enough: without a password it stays hidden, and its payload and
    // spoken text stay empty with it.
    model.qr.shown = in.showQR && model.connectable;
    model.qr.payload = model.qr.shown ? in.connectionPayload : QString();
    model.qr.caption = QCoreApplication::translate("StatusModel", "Scan from the Orvella pairing page on your iPhone");
    // The three values go in with a single arg() call, which fills the markers in one pass.
    // Chained calls would take a "%3" inside the address or the password for a marker and garble
    // the text.
    model.qr.spoken = model.qr.shown ? QCoreApplication::translate("StatusModel", "The code holds the address %1, the "
                                                                               "user %2 and the password %3.")
                                           .arg(in.baseURL, vividuUserName, in.password)
                                     : QString();
    model.qr.toggleTitle = in.showQR ? QCoreApplication::translate("StatusModel", "Hide QR Code") : QCoreApplication::translate("StatusModel", "Show QR Code");

    // 4, 5. Connection line and credential warning
    // The dot holds to the part before it: a wrapped line never starts with one.
    const QString dot = QStringLiteral("\u00A0\u00A0\u00B7\u00A0 ");
    if (model.connectable) {
        model.connectionLine = mono(in.baseURL + dot + vividuUserName + dot + in.password, 10);
        // A password and an error can come together: the line then still shows the password, with
        // the error as a warning beneath it.
        if (in.passwordError) {
            model.credentialWarning = text(*in.passwordError, 10, Tone::warning);
        }
    } else {
        model.connectionLine = mono(QString(), 10);
        // Here the warning is set even when no reason is known, since credentialProblemText has a
        // wording for that case too.
        model.credentialWarning = text(credentialProblemText(in.passwordError), 10, Tone::warning);
    }

    // 6. Library
    model.library = libraryLines(in);

    // 7. Activity
    if (in.active) {
        // A running transfer takes the card from the summary, so `sessionLine` and `rows` stay
        // empty until it ends.
        auto& a = model.activity;
        a.kind = StatusModel::Activity::Kind::transfer;
        a.cardTitle = StyledText{QCoreApplication::translate("StatusModel", "Syncing to watch"), 11, Tone::primary, true};
        QString line = in.active->title;
        // The count includes the transfer named in the line, hence the minus one: three in flight
        // read as the title "+2 more".
        if (in.inFlightCount >= 2) {
            line = QCoreApplication::translate("StatusModel", "%1 +%2 more").arg(line, decimal(in.inFlightCount - 1));
        }
        a.transferLine = text(line, 10.5);
        const double fraction = in.activeFraction.value_or(0);
        // Cut off rather than rounded, so that 100% is not shown early: 0.996 gives 99%. An
        // unknown fraction reads as 0%.
        a.percent = mono(decimal(static_cast<int64_t>(std::trunc(fraction * 100))) + QStringLiteral("%"), 11);
        if (in.activeMBps) {
            a.speed = mono(QString::asprintf("%.1f MB/s", *in.activeMBps), 9.5);
        }
        a.progress = fraction;
    } else if (in.sessionCount >= 1) {
        auto& a = model.activity;
        a.kind = StatusModel::Activity::Kind::summary;
        // translate() takes the number that chooses the plural as an int. It fills in %n itself
        // and leaves %1 for the byte count.
        const int synced = static_cast<int>(in.sessionCount);
        a.sessionLine = text(QCoreApplication::translate("StatusModel", "Synced %n song(s) · %1 this session", "", synced)
                                 .arg(byteCountText(in.sessionBytes)),
                             11);
        // At most three rows, in the order of `recent`; a shorter list ends the loop sooner.
        for (size_t i = 0; i < in.recent.size() && i < 3; ++i) {
            const TransferTracker::Completed& record = in.recent[i];
            QString detail = QString::asprintf("%.1f MB/s", record.mbps);
            // The client's address is shown only with telemetry on, and the BT part only if the
            // record has a state.
            if (in.syncTelemetry) {
                detail += QStringLiteral(" \u00B7 ") + record.clientIP +
                          (record.btState ? QStringLiteral(" \u00B7 BT ") + *record.btState : QString());
            }
            a.rows.push_back({record.id, text(record.title, 10), mono(detail, 9.5)});
        }
    }

    // 8. Other apps
    for (size_t i = 0; i < in.playing.size() && i < 3; ++i) {
        // The list has the latest first, so stopping at three drops the oldest.
        model.activity.playing.push_back(text(ActivityTexts::playingText(in.playing[i]), 10));
    }

    // 9. Start at login
    model.login.checked = in.loginStatus == AutostartStatus::enabled;
    // The switch and this row exclude each other, and a status such as notRegistered sets neither.
    // The row's text and button title are filled in regardless, so a view has to go by
    // `approvalRow`.
    model.login.approvalRow = in.loginStatus == AutostartStatus::turnedOff;
    model.login.approvalText = QCoreApplication::translate("StatusModel", "Turned off in your desktop's startup settings");
    model.login.approvalButton = QCoreApplication::translate("StatusModel", "Open Startup Settings");
    if (in.loginError) {
        model.login.error = text(*in.loginError, 10, Tone::warning);
    }
    return model;
}
