/*
 * Makes one playlist for each album found among the songs. A first pass groups the songs under a
 * text key, by album tag and artist or, without a tag, by folder; a second sorts each group, names
 * it and derives its ID from the key. Songs without a location are left out. The groups hold
 * pointers into `items`, which must stay unchanged until the playlists are built.
 */
#include "library/sources/folder/AlbumPlaylists.h"

#include "library/snapshot/TrackRules.h"

#include <QString>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

struct Album {
    std::string title;                 // the album tag, or the folder's name
    std::optional<std::string> artist; // the album artist, or the artist all its songs share
    bool sharedArtist = true;          // without an album artist: whether every song has the same
    std::vector<const SourceSong*> songs;
};

// "/music/Live/01.flac" gives "/music/Live", which `nameOfFolder` cuts to "Live"; a location
// without a slash gives an empty folder.
std::string folderOf(const std::string& location) {
    const size_t slash = location.rfind('/');
    return slash == std::string::npos ? std::string() : location.substr(0, slash);
}

std::string nameOfFolder(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    return TrackRules::nameText(slash == std::string::npos ? folder : folder.substr(slash + 1));
}

} // namespace

std::vector<SourcePlaylist> AlbumPlaylists::make(const std::vector<SourceSong>& items) {
    std::map<std::string, Album> albums; // by key
    for (const SourceSong& item : items) {
        if (!item.location) {
            continue;
        }
        std::string key;
        Album* album = nullptr;
        if (item.albumTitle && !item.albumTitle->empty()) {
            // One album artist, or else one artist: "Greatest Hits" of two artists are two albums.
            const std::string artist = item.albumArtistName.value_or(item.artistName.value_or(std::string()));
            // The prefix keeps tagged albums and folders apart, and the separator keeps title and
            // artist from running together: "AB" by "C" is not "A" by "BC".
            key = "tag\x1f" + *item.albumTitle + '\x1f' + artist;
            album = &albums[key];
            album->title = *item.albumTitle;
            if (!artist.empty()) {
                album->artist = artist;
            }
        } else {
            const std::string folder = folderOf(*item.location);
            key = "folder\x1f" + folder;
            album = &albums[key];
            // The first song sets the artist the rest are compared with. One that differs, or has
            // none where the first had one, clears `sharedArtist` for good, and the name is then
            // the folder's alone.
            if (album->songs.empty()) {
                album->title = nameOfFolder(folder);
                album->artist = item.artistName;
            } else if (album->artist != item.artistName) {
                album->sharedArtist = false;
            }
        }
        album->songs.push_back(&item);
    }

    std::vector<SourcePlaylist> playlists;
    playlists.reserve(albums.size());
    for (auto& [key, album] : albums) {
        // Location decides between songs with equal disc and track numbers, so their order does
        // not depend on that of `items`.
        std::stable_sort(album.songs.begin(), album.songs.end(), [](const SourceSong* a, const SourceSong* b) {
            return std::tie(a->discNumber, a->trackNumber, *a->location) <
                   std::tie(b->discNumber, b->trackNumber, *b->location);
        });
        SourcePlaylist playlist;
        playlist.persistentID = TrackRules::persistentID(QStringLiteral("album:") + QString::fromStdString(key));
        playlist.name = album.title;
        if (album.artist && album.sharedArtist && !album.artist->empty()) {
            playlist.name += " \u2014 " + *album.artist;
        }
        for (const SourceSong* song : album.songs) {
            playlist.items.push_back(song->persistentID);
        }
        playlists.push_back(std::move(playlist));
    }
    // Names that differ only in case compare equal and stay in the map's key order, the same on
    // each run.
    std::stable_sort(playlists.begin(), playlists.end(), [](const SourcePlaylist& a, const SourcePlaylist& b) {
        return QString::fromStdString(a.name).compare(QString::fromStdString(b.name), Qt::CaseInsensitive) < 0;
    });
    return playlists;
}
