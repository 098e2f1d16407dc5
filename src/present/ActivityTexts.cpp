#include "present/ActivityTexts.h"

namespace ActivityTexts {

QString lastWatchRequestText(const std::optional<QDateTime>& date, const QDateTime& now) {
    if (!date) {
        return QStringLiteral("No watch has connected yet");
    }
    const double d = date->msecsTo(now) / 1000.0;
    const QString prefix = QStringLiteral("Last watch request: ");
    if (d < 60) {
        return prefix + QStringLiteral("just now");
    }
    if (d < 3600) {
        return prefix + QString::number(static_cast<qint64>(d / 60)) + QStringLiteral(" min ago");
    }
    if (d < 86400) {
        return prefix + QString::number(static_cast<qint64>(d / 3600)) + QStringLiteral(" hr ago");
    }
    const qint64 days = static_cast<qint64>(d / 86400);
    return prefix + QString::number(days) + QStringLiteral(" day") +
           (days == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" ago");
}

bool showsFirewallHint(const std::optional<QDateTime>& pairApprovedAt,
                       const std::optional<QDateTime>& lastWatchRequestAt, const QDateTime& now) {
    if (!pairApprovedAt) {
        return false;
    }
    if (pairApprovedAt->msecsTo(now) < 300 * 1000) {
        return false;
    }
    if (!lastWatchRequestAt) {
        return true;
    }
    return *lastWatchRequestAt < *pairApprovedAt;
}

} // namespace ActivityTexts
