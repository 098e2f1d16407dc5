/*
 * Resolves one playlist entry, a URL or a path, to an absolute, cleaned path. An empty result
 * means there is nothing to use, and otherScheme tells an entry that is not a local file from a
 * blank one.
 */
#include "library/PlaylistEntry.h"

#include <QDir>
#include <QUrl>

namespace {

// "scheme:" at the start, as RFC 3986 spells a scheme; a Windows drive ("C:") is not one.
bool hasScheme(QStringView text) {
    const qsizetype colon = text.indexOf(u':');
    // No colon gives -1 and a drive letter gives 1, so both end here.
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
    if (hasScheme(entry)) {
        const QUrl url(entry.toString());
        if (!url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))) {
            if (otherScheme) {
                *otherScheme = true;
            }
            return {};
        }
        path = url.path(QUrl::FullyDecoded); // "file://localhost/a" is "/a", as "file:///a"
    } else if (form == Form::uriOrPath) {
        // "My%20Song.mp3" becomes "My Song.mp3"; in the other form a percent sign is kept as
        // written.
        path = QUrl::fromPercentEncoding(entry.toUtf8());
    } else {
        path = entry.toString();
        path.replace(u'\\', u'/'); // playlists written on Windows
    }
    // Without this, an empty path would count as relative and resolve to the playlist folder
    // itself.
    if (path.isEmpty()) {
        return {};
    }
    if (QDir::isRelativePath(path)) {
        path = playlistFolder + QLatin1Char('/') + path;
    }
    return QDir::cleanPath(path);
}
