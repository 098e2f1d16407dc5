/*
 * Turns the raw text kept in a SettingsStore into typed values, reading the store afresh on each
 * call and keeping nothing between calls. Numbers and words pass through the same steps: fetch the
 * text, trim it, parse it, and fall back to a default when it does not fit. Callers therefore get
 * a usable value and no error to handle.
 */
#include "base/UserSettings.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace UserSettings {

namespace {
// Makes an unset key look like an empty text, which the number parsers below reject and so turn
// into their default.
QString text(const SettingsStore& settings, const char* key) { return settings.readText(key).value_or(QString()); }
} // namespace

QString productSiteHost(const SettingsStore& settings) {
    return settings.readText(SettingsKeys::productSiteHost).value_or(QString::fromLatin1(defaultProductSiteHost));
}

QString updateFeedURL(const SettingsStore& settings) {
#ifdef OV_UPDATE_CHECK
    // The default address is built on productSiteHost(), so setting another site host moves the
    // feed too, unless the feed has its own setting.
    return settings.readText(SettingsKeys::updateFeedURL)
        .value_or(QStringLiteral("https://%1/orvella/linux/update.json").arg(productSiteHost(settings)));
#else
    // A distribution's package manager brings new versions: no feed unless one is set.
    return settings.readText(SettingsKeys::updateFeedURL).value_or(QString());
#endif
}

QString relayHost(const SettingsStore& settings) {
    return settings.readText(SettingsKeys::relayHost).value_or(QString::fromLatin1(defaultRelayHost));
}

QString relayCAFile(const SettingsStore& settings) { return text(settings, SettingsKeys::relayCAFile); }

std::optional<QString> lanAddress(const SettingsStore& settings) { return settings.readText(SettingsKeys::lanAddress); }

bool watchLibrary(const SettingsStore& settings) {
    const QString off = text(settings, SettingsKeys::watchLibrary).trimmed().toLower();
    // Only these four words turn watching off, in any case and with spaces around them. An unset
    // key gives an empty text, which is none of them, so it counts as on.
    return !(off == QLatin1String("false") || off == QLatin1String("0") || off == QLatin1String("off") ||
             off == QLatin1String("no"));
}

int convertBitrateKbps(const SettingsStore& settings) {
    bool ok = false;
    const int value = text(settings, SettingsKeys::convertBitrate).trimmed().toInt(&ok);
    // A number outside the range is not clamped: "500" gives 256, not 320. Text after the number,
    // as in "192k", fails the parse and gives the default too.
    return ok && value >= 32 && value <= 320 ? value : defaultBitrateKbps;
}

int transferStallSeconds(const SettingsStore& settings) {
    bool ok = false;
    const int value = text(settings, SettingsKeys::transferStallSeconds).trimmed().toInt(&ok);
    return ok && value >= 1 && value <= 3600 ? value : 30;
}

int networkPollSeconds(const SettingsStore& settings) {
    bool ok = false;
    const int value = text(settings, SettingsKeys::networkPollSeconds).trimmed().toInt(&ok);
    return ok && value >= 2 && value <= 3600 ? value : 60;
}

int64_t convertCacheLimitBytes(const SettingsStore& settings) {
    // Static, so the pattern is built once. It takes no sign, so "-5" does not match and gives the
    // default.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*([KMGT]?B?)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text(settings, SettingsKeys::convertCacheLimit));
    if (!match.hasMatch()) {
        return defaultCacheLimitBytes;
    }
    const QString unit = match.captured(2).toUpper();
    // The position in "BKMGT" is the power of 1000, looked up by the unit's first letter alone, so
    // "G" and "GB" are the same. "1.5 GB" finds G at 3 and gives 1.5 × 1000³ = 1,500,000,000
    // bytes.
    const qsizetype power = unit.isEmpty() ? 0 : QStringLiteral("BKMGT").indexOf(unit.front());
    const double bytes = match.captured(1).toDouble() * std::pow(1000.0, static_cast<double>(power));
    // Converting a double too large for int64_t is undefined, so values from 9.0e18 up, just below
    // that type's limit, become the maximum before any cast.
    return bytes >= 9.0e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(bytes);
}

AlbumPlaylists albumPlaylists(const SettingsStore& settings) {
    const QString value = settings.readText(SettingsKeys::albumPlaylists).value_or(QString()).trimmed().toLower();
    if (value == QLatin1String("always")) {
        return AlbumPlaylists::always;
    }
    if (value == QLatin1String("never")) {
        return AlbumPlaylists::never;
    }
    // Reached by "auto", an unset key and any unknown word alike.
    return AlbumPlaylists::automatic;
}

TrayIconStyle trayIconStyle(const SettingsStore& settings) {
    const QString value = settings.readText(SettingsKeys::trayIconStyle).value_or(QString()).trimmed().toLower();
    if (value == QLatin1String("colour") || value == QLatin1String("color")) {
        return TrayIconStyle::colour;
    }
    if (value == QLatin1String("symbolic")) {
        return TrayIconStyle::symbolic;
    }
    return TrayIconStyle::automatic;
}

} // namespace UserSettings
