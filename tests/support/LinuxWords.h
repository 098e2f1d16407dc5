#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

// The first word of a Mac's places, apps and settings in `text`, which a Linux user could not
// follow; the watch's own button "Connect to Mac" is its label, and allowed.
inline std::optional<QString> macWordIn(QString text) {
    text.remove(QStringLiteral("Connect to Mac"));
    static const QRegularExpression words(QStringLiteral(
        R"(macOS|\bMac\b|\bDock\b|menu bar|System Settings|\bKeychain\b|Music app|Apple Music)"));
    const QRegularExpressionMatch match = words.match(text);
    return match.hasMatch() ? std::optional(match.captured()) : std::nullopt;
}
