/*
 * Decodes the playlist's bytes to text as a whole, then passes each line that holds an entry to
 * PlaylistEntry::toPath, gathering the paths in file order and counting the entries of other
 * schemes.
 */
#include "library/sources/playlists/M3uReader.h"

#include "library/sources/playlists/PlaylistEntry.h"

#include <QList>
#include <QStringDecoder>

namespace M3uReader {

PlaylistFile read(const QByteArray& content, const QString& playlistFolder) {
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3); // byte-order mark
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // One invalid byte switches the whole file to Latin-1, not just the line it stands on.
        text = QString::fromLatin1(bytes);
    }
    PlaylistFile result;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Also drops the "\r" that CRLF files leave before the "\n".
        line = line.trimmed();
        if (line.startsWith(QLatin1String("#PLAYLIST:"))) {
            const QString title = line.mid(10).trimmed().toString();
            // A blank title does not erase an earlier one; of several others the last stays.
            if (!title.isEmpty()) {
                result.title = title;
            }
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        bool otherScheme = false;
        QString path = PlaylistEntry::toPath(line, playlistFolder, PlaylistEntry::Form::path, &otherScheme);
        if (!path.isEmpty()) {
            result.entries.push_back(std::move(path));
        }
        result.otherSchemes += otherScheme ? 1 : 0;
    }
    return result;
}

} // namespace M3uReader
