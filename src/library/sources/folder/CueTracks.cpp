/*
 * Replaces songs that are whole files by the tracks their CUE sheets describe. For each sheet,
 * `apply` parses it, finds the song of each file it names by binary search, keeps the tracks that
 * can be cut, and builds a song from each, filling what the sheet lacks from the whole file's
 * tags. The song list must come sorted by location and is not changed until the last sheet is
 * done, because the searches and the marks in `cut` rely on its order and positions. The new
 * tracks then go behind the other songs.
 */
#include "library/sources/folder/CueTracks.h"

#include "library/snapshot/TrackRules.h"
#include "library/sources/folder/CueSheet.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>

namespace {

// The song whose file is at `location`, in songs sorted by location.
std::optional<size_t> songAt(const std::vector<SourceSong>& songs, const std::string& location) {
    // Each song must have its location: it is dereferenced here without a check.
    const auto found = std::lower_bound(songs.begin(), songs.end(), location,
                                        [](const SourceSong& song, const std::string& l) { return *song.location < l; });
    if (found == songs.end() || *found->location != location) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - songs.begin());
}

// The song of the file the sheet names: as written, else the same name with another audio suffix.
std::optional<size_t> fileOf(const std::vector<SourceSong>& songs, const std::string& path) {
    if (std::optional<size_t> exact = songAt(songs, path)) {
        return exact;
    }
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // The stem keeps its dot, so "a/disc.wav" looks for "a/disc." and does not match
    // "a/disc2.flac". A dot before the last slash belongs to a folder name; such a path gets a dot
    // added instead.
    const std::string stem = dot != std::string::npos && dot > slash ? path.substr(0, dot + 1) : path + '.';
    for (auto at = std::lower_bound(songs.begin(), songs.end(), stem,
                                    [](const SourceSong& song, const std::string& s) { return *song.location < s; });
         at != songs.end() && at->location->compare(0, stem.size(), stem) == 0; ++at) {
        // Songs that share the prefix stand together in sorted order, so the scan ends at the
        // first that lacks it. A slash after the stem means the match is a folder such as
        // "disc.old/", not a file. The first match in byte order wins: disc.flac before disc.mp3.
        if (at->location->find('/', stem.size()) == std::string::npos) {
            return static_cast<size_t>(at - songs.begin());
        }
    }
    return std::nullopt;
}

// The tracks of a sheet's file that can be cut where the sheet says: each starts after the one
// before it and before the file ends. The others are left out, and the notes say why: a sheet that
// puts two tracks at one place, a track before the one it follows, or a track past the end cannot
// be right about them.
std::vector<CueSheet::Track> tracksThatFit(const std::vector<CueSheet::Track>& tracks, int64_t fileNs,
                                           const QString& sheet, std::vector<std::string>* notes) {
    std::vector<CueSheet::Track> usable;
    const auto leftOut = [&](const CueSheet::Track& track, const QString& why) {
        notes->push_back(QStringLiteral("CUE sheet \"%1\": track %2 left out: %3").arg(sheet).arg(track.number).arg(why).toStdString());
    };
    // Each track is compared with the last one kept, not the last one listed: with starts at 0,
    // 200, 100 and 300 s, the third is left out and the fourth is measured against 200 and stays.
    // With a file length of 0 (not known) the check against the end is skipped.
    for (const CueSheet::Track& track : tracks) {
        if (fileNs > 0 && track.startNs >= fileNs) {
            leftOut(track, QStringLiteral("it starts after the end of the file"));
        } else if (!usable.empty() && track.startNs <= usable.back().startNs) {
            leftOut(track, track.startNs == usable.back().startNs
                               ? QStringLiteral("it starts where track %1 does").arg(usable.back().number)
                               : QStringLiteral("it starts before track %1").arg(usable.back().number));
        } else {
            usable.push_back(track);
        }
    }
    return usable;
}

} // namespace

namespace CueTracks {

void apply(const std::string& root, const std::vector<std::string>& sheets, std::vector<SourceSong>* songs,
           std::vector<std::string>* notes) {
    // One mark per song, by its position in `songs`. The finished tracks are collected apart, so
    // these positions hold through all the sheets.
    std::vector<char> cut(songs->size(), 0);
    std::vector<SourceSong> tracks;
    const QString rootPath = QFile::decodeName(QByteArray::fromStdString(root));
    for (const std::string& relative : sheets) {
        const QString sheetPath = rootPath + QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(relative));
        QFile file(sheetPath);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // At most 1 MiB is read, however large the file is.
        const CueSheet sheet = CueSheet::parse(file.read(1 << 20));
        const QString folder = QFileInfo(sheetPath).absolutePath();
        for (const CueSheet::File& named : sheet.files) {
            // Sheets made on Windows separate folders with backslashes.
            const QString path = QDir::cleanPath(folder + QLatin1Char('/') + QString(named.name).replace(QLatin1Char('\\'), QLatin1Char('/')));
            // cleanPath has resolved any ".." by now, so the prefix tells where the path really
            // points by name. The slash at the end keeps "/music2" from passing as part of
            // "/music".
            if (!path.startsWith(rootPath + QLatin1Char('/'))) {
                continue; // outside the music folder
            }
            const std::optional<size_t> at = fileOf(*songs, QFile::encodeName(path).toStdString());
            if (!at) {
                notes->push_back(QStringLiteral("CUE sheet \"%1\" names \"%2\", which is not in the folder")
                                     .arg(QFile::decodeName(QByteArray::fromStdString(relative)), named.name)
                                     .toStdString());
                continue;
            }
            if (cut[*at]) {
                continue; // another sheet cut this file already
            }
            // A reference into `songs`, valid because the list is not resized inside this loop.
            const SourceSong& whole = (*songs)[*at];
            const QString fileName = QFile::decodeName(QByteArray::fromStdString(whole.location->substr(root.size() + 1)));
            const int64_t fileNs = whole.totalTimeMs * 1'000'000; // 0: not known
            const std::vector<CueSheet::Track> usable =
                tracksThatFit(named.tracks, fileNs, QFile::decodeName(QByteArray::fromStdString(relative)), notes);
            if (usable.empty()) {
                continue; // the file is offered whole
            }
            // Marked only once some track is usable: a sheet with none leaves the file free for a
            // later sheet.
            cut[*at] = 1;
            for (size_t t = 0; t < usable.size(); ++t) {
                const CueSheet::Track& track = usable[t];
                // -1 stands for "no next track". The kept starts rise strictly from 0 or more, so
                // any real next start is above 0 and the tests for `next > 0` below are exact.
                const int64_t next = t + 1 < usable.size() ? usable[t + 1].startNs : -1;
                SourceSong song;
                song.location = whole.location;
                // The start is part of the ID's input because all tracks of this file share its
                // name and location.
                song.persistentID = TrackRules::persistentID(fileName, track.startNs);
                song.title = (track.title.isEmpty() ? QStringLiteral("Track %1").arg(track.number, 2, 10, QLatin1Char('0'))
                                                    : track.title).toStdString();
                const QString& performer = track.performer.isEmpty() ? sheet.performer : track.performer;
                // The artist comes from the track, else the sheet, else the file's own tag. The
                // album artist below skips the first step, since one track's performer does not
                // speak for the album.
                song.artistName = performer.isEmpty() ? whole.artistName : std::optional(performer.toStdString());
                song.albumTitle = sheet.title.isEmpty() ? whole.albumTitle : std::optional(sheet.title.toStdString());
                song.albumArtistName =
                    sheet.performer.isEmpty() ? whole.albumArtistName : std::optional(sheet.performer.toStdString());
                song.discNumber = sheet.disc > 0 ? sheet.disc : whole.discNumber;
                song.trackNumber = track.number;
                song.fileSize = whole.fileSize;
                song.genre = whole.genre;
                song.year = whole.year;
                song.bitRate = whole.bitRate;
                song.addedAt = whole.addedAt;
                // The last track runs to the end of the file.
                const int64_t lengthNs = next > 0 ? next - track.startNs : std::max<int64_t>(0, fileNs - track.startNs);
                // A segment length of 0 means up to the end. In a 500 s file with starts at 0 and
                // 200 s, the first segment has 200 s; the second has 0, though its totalTimeMs is
                // 300000. If the file's length is not known, the last track's totalTimeMs is 0
                // too.
                song.segment = SongSegment{track.startNs, next > 0 ? next - track.startNs : 0};
                song.totalTimeMs = lengthNs / 1'000'000;
                tracks.push_back(std::move(song));
            }
        }
    }
    // A song is marked in `cut` only when it yields at least one track, so no tracks means nothing
    // to replace.
    if (tracks.empty()) {
        return;
    }
    size_t kept = 0;
    for (size_t i = 0; i < songs->size(); ++i) {
        if (!cut[i]) {
            (*songs)[kept++] = std::move((*songs)[i]);
        }
    }
    songs->resize(kept);
    // Appended in sheet order, so `songs` may no longer be sorted by location after this.
    std::move(tracks.begin(), tracks.end(), std::back_inserter(*songs));
}

} // namespace CueTracks
