#pragma once

#include "activity/ActivityEvents.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What the popover says about the watch's contact, as functions of the times and now.
namespace ActivityTexts {

// "No watch has connected yet", "Last watch request: just now", "... 5 min ago", "... 2 hr ago",
// "... 1 day ago", "... 3 days ago".
QString lastWatchRequestText(const std::optional<QDateTime>& date, const QDateTime& now);

// True when a pairing was approved at least five minutes ago and no request came since.
bool showsFirewallHint(const std::optional<QDateTime>& pairApprovedAt,
                       const std::optional<QDateTime>& lastWatchRequestAt, const QDateTime& now);

// "Playing on Symfonium: “Title” by Artist": what another app plays now.
QString playingText(const NowPlaying& playing);

} // namespace ActivityTexts
