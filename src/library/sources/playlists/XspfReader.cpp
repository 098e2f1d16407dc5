#include "library/sources/playlists/XspfReader.h"

#include "library/sources/playlists/PlaylistEntry.h"

#include <QXmlStreamReader>

namespace XspfReader {

PlaylistFile read(const QByteArray& content, const QString& playlistFolder) {
    PlaylistFile result;
    QXmlStreamReader xml(content);
    // Where the reader is: depth 1 is <playlist>, 2 its children, 3 a track list's <track>s.
    bool inTrack = false;
    bool trackFound = false; // the track's first local location was taken
    bool trackOther = false; // the track named another scheme and nothing local (yet)
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (depth == 2 && name == QLatin1String("title")) {
                const QString title = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                --depth;
                if (!title.isEmpty()) {
                    result.title = title;
                }
            } else if (depth == 3 && name == QLatin1String("track")) {
                inTrack = true;
                trackFound = false;
                trackOther = false;
            } else if (inTrack && depth == 4 && name == QLatin1String("location")) {
                const QString location = xml.readElementText(QXmlStreamReader::SkipChildElements);
                --depth;
                if (trackFound) {
                    continue;
                }
                bool otherScheme = false;
                QString path =
                    PlaylistEntry::toPath(location, playlistFolder, PlaylistEntry::Form::uriOrPath, &otherScheme);
                if (!path.isEmpty()) {
                    result.entries.push_back(std::move(path));
                    trackFound = true;
                }
                trackOther = trackOther || otherScheme;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (inTrack && depth == 3) {
                inTrack = false;
                result.otherSchemes += (!trackFound && trackOther) ? 1 : 0;
            }
            --depth;
        }
    }
    // A file cut short keeps the tracks read before the fault, as a player would.
    return result;
}

} // namespace XspfReader
