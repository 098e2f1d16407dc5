#include "library/sources/playlists/PlaylistEntry.h"

#include <QDir>
#include <QUrl>
#include <optional>

namespace {

// "scheme:" at the start, as RFC 3986 spells a scheme; a Windows drive ("C:") is not one.
bool hasScheme(QStringView text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 2) {
        return false;
    }
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = text[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter && (i == 0 || !(c.isDigit() || c == u'+' || c == u'-' || c == u'.'))) {
            return false;
        }
    }
    return true;
}

// "file:///a%20b" or "file://localhost/a%20b" as a path, decoded, without QUrl's full parse (a
// player's library holds tens of thousands); nothing when it has anything else (a host, a query).
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

std::optional<QString> plainFileUri(QStringView entry) {
    QStringView rest;
    if (entry.startsWith(QLatin1String("file:///"))) {
        rest = entry.mid(7);
    } else if (entry.startsWith(QLatin1String("file://localhost/"))) {
        rest = entry.mid(16);
    } else {
        return std::nullopt;
    }
    if (!rest.contains(u'%')) {
        return rest.contains(u'?') || rest.contains(u'#') ? std::nullopt : std::optional(rest.toString());
    }
    // Percent-escapes are bytes of UTF-8; anything else is taken as it is written.
    QByteArray bytes;
    bytes.reserve(rest.size());
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t c = rest[i].unicode();
        if (c == u'?' || c == u'#') {
            return std::nullopt;
        }
        if (c == u'%') {
            const int high = i + 1 < rest.size() ? hexValue(rest[i + 1].unicode()) : -1;
            const int low = high >= 0 && i + 2 < rest.size() ? hexValue(rest[i + 2].unicode()) : -1;
            if (low < 0) {
                return std::nullopt; // not an escape: the full parse decides
            }
            bytes.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c < 0x80) {
            qsizetype end = i + 1; // a run of plain ASCII at once
            while (end < rest.size() && rest[end].unicode() < 0x80 && rest[end] != u'%' && rest[end] != u'?' &&
                   rest[end] != u'#') {
                ++end;
            }
            bytes.append(rest.mid(i, end - i).toLatin1());
            i = end - 1;
        } else {
            qsizetype end = i;
            while (end < rest.size() && rest[end].unicode() >= 0x80) {
                ++end;
            }
            bytes.append(rest.mid(i, end - i).toUtf8());
            i = end - 1;
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace

QString PlaylistEntry::toPath(QStringView entry, const QString& playlistFolder, Form form, bool* otherScheme) {
    if (otherScheme) {
        *otherScheme = false;
    }
    entry = entry.trimmed();
    if (entry.isEmpty()) {
        return {};
    }
    QString path;
    if (std::optional<QString> plain = plainFileUri(entry)) {
        path = std::move(*plain);
    } else if (hasScheme(entry)) {
        const QUrl url(entry.toString());
        if (!url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))) {
            if (otherScheme) {
                *otherScheme = true;
            }
            return {};
        }
        path = url.path(QUrl::FullyDecoded); // "file://localhost/a" is "/a", as "file:///a"
    } else if (form == Form::uriOrPath) {
        path = QUrl::fromPercentEncoding(entry.toUtf8());
    } else {
        path = entry.toString();
        path.replace(u'\\', u'/'); // playlists written on Windows
    }
    if (path.isEmpty()) {
        return {};
    }
    if (QDir::isRelativePath(path)) {
        path = playlistFolder + QLatin1Char('/') + path;
    }
    return QDir::cleanPath(path);
}
