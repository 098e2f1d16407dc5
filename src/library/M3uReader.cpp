/*
 * Turns a playlist's raw bytes into absolute paths: the text is decoded as a whole, then each line
 * is skipped or resolved. Nothing checks that a path exists.
 */
#include "library/M3uReader.h"

#include <QDir>
#include <QStringDecoder>
#include <QUrl>

namespace M3uReader {

std::vector<QString> entries(const QByteArray& content, const QString& playlistFolder) {
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3); // byte-order mark
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The decoder knows of an error only once its result has been converted to a QString, so this
    // test must follow that line. A single bad byte sends the whole text to Latin-1.
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes);
    }
    std::vector<QString> result;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also drops the "\r" of Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        QString path;
        if (line.startsWith(QLatin1String("file:"))) {
            const QUrl url(line.toString());
            if (!url.isLocalFile()) {
                continue;
            }
            path = url.toLocalFile();
        } else if (line.contains(QLatin1String("://"))) {
            continue; // a stream, not a file
        } else {
            path = line.toString();
            path.replace(u'\\', u'/'); // playlists written on Windows
        }
        if (QDir::isRelativePath(path)) {
            path = playlistFolder + QLatin1Char('/') + path;
        }
        result.push_back(QDir::cleanPath(path));
    }
    return result;
}

} // namespace M3uReader
