/*
 * Words playback and the last watch request as translated status lines, and decides whether a
 * firewall hint is due. The functions keep no state, and those that depend on time take `now` from
 * the caller.
 */
#include "present/ActivityTexts.h"

#include <QCoreApplication>

namespace ActivityTexts {

QString playingText(const NowPlaying& playing) {
    const QString app = playing.client.isEmpty() ? QCoreApplication::translate("ActivityTexts", "a Subsonic app")
                                                 : playing.client;
    // The values are filled in together, so a title that itself contains `%3` is not taken for a
    // placeholder.
    return playing.artist ? QCoreApplication::translate("ActivityTexts", "Playing on %1: “%2” by %3")
                                .arg(app, playing.title, *playing.artist)
                          : QCoreApplication::translate("ActivityTexts", "Playing on %1: “%2”").arg(app, playing.title);
}

QString lastWatchRequestText(const std::optional<QDateTime>& date, const QDateTime& now) {
    if (!date) {
        return QCoreApplication::translate("ActivityTexts", "No watch has connected yet");
    }
    const double d = date->msecsTo(now) / 1000.0;
    // Whole minutes, hours and days (lupdate reads a plural's count only as a plain name).
    const int minutes = static_cast<int>(d / 60), hours = static_cast<int>(d / 3600), days = static_cast<int>(d / 86400);
    // A date later than `now` gives a negative `d` and also reads as just now. Above that the
    // counts are cut, not rounded: 5400 s is 1 hr.
    if (d < 60) {
        return QCoreApplication::translate("ActivityTexts", "Last watch request: just now");
    }
    if (d < 3600) {
        return QCoreApplication::translate("ActivityTexts", "Last watch request: %n min ago", "", minutes);
    }
    if (d < 86400) {
        return QCoreApplication::translate("ActivityTexts", "Last watch request: %n hr ago", "", hours);
    }
    return QCoreApplication::translate("ActivityTexts", "Last watch request: %n day(s) ago", "", days);
}

bool showsFirewallHint(const std::optional<QDateTime>& pairApprovedAt,
                       const std::optional<QDateTime>& lastWatchRequestAt, const QDateTime& now) {
    if (!pairApprovedAt) {
        return false;
    }
    // Gives the watch five minutes to make contact before its silence counts.
    if (pairApprovedAt->msecsTo(now) < 300 * 1000) {
        return false;
    }
    if (!lastWatchRequestAt) {
        return true;
    }
    // A request from before the approval does not show that the newly paired watch got through.
    return *lastWatchRequestAt < *pairApprovedAt;
}

} // namespace ActivityTexts
