/*
 * Works in two passes: the lines are split into keys and values and the entries collected by their
 * number, then the collected entries are turned into paths in ascending order. Nothing is resolved
 * until the last line is read, because a lower number may still follow.
 */
#include "library/sources/playlists/PlsReader.h"

#include "library/sources/playlists/PlaylistEntry.h"

#include <QList>
#include <QStringDecoder>
#include <map>

namespace PlsReader {

PlaylistFile read(const QByteArray& content, const QString& playlistFolder) {
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes);
    }
    PlaylistFile result;
    std::map<long long, QString> files; // by N: players write them in order, but need not
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without "=", such as "[playlist]", and those with nothing before it.
        if (equals <= 0) {
            continue;
        }
        const QStringView key = line.left(equals).trimmed();
        const QStringView value = line.mid(equals + 1).trimmed();
        if (key.startsWith(QLatin1String("File"), Qt::CaseInsensitive)) {
            bool number = false;
            // "File10" gives 10, which sorts after 2 as a number; "Filename" gives no number and
            // is passed over.
            const long long n = key.mid(4).toLongLong(&number);
            if (number) {
                // A repeated number keeps its last value.
                files[n] = value.toString();
            }
        } else if (key.compare(QLatin1String("X-GNOME-Title"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
            result.title = value.toString();
        }
    }
    for (const auto& [n, entry] : files) {
        bool otherScheme = false;
        QString path = PlaylistEntry::toPath(entry, playlistFolder, PlaylistEntry::Form::path, &otherScheme);
        if (!path.isEmpty()) {
            result.entries.push_back(std::move(path));
        }
        result.otherSchemes += otherScheme ? 1 : 0;
    }
    return result;
}

} // namespace PlsReader
