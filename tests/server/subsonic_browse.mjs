// Browses the bridge as a Subsonic app does, with the public subsonic-api library: every call a
// phone or desktop client makes beyond the watch's own, each checked against the library it was
// given (EXPECT, JSON: {artist: {album: [titles in order]}}). Prints "ok" or fails with the call.
import { readFileSync } from "node:fs";

const { SubsonicAPI } = await import(process.env.SUBSONIC_API_MODULE);
const api = new SubsonicAPI({
  url: process.env.BRIDGE_URL,
  auth: { username: "quillmore", password: process.env.BRIDGE_PASSWORD },
});
const expected = JSON.parse(process.env.EXPECT);

function check(condition, message, got) {
  if (!condition) {
    console.error("FAILED: " + message + (got === undefined ? "" : " " + JSON.stringify(got)));
    process.exit(1);
  }
}
function ok(answer, call) {
  check(answer && answer.status === "ok", call, answer);
  return answer;
}

ok(await api.getOpenSubsonicExtensions(), "getOpenSubsonicExtensions");
const ping = ok(await api.ping(), "ping");
check(ping.openSubsonic === true && typeof ping.serverVersion === "string", "ping names the server", ping);
check(ok(await api.getLicense(), "getLicense").license.valid === true, "a valid licence");
const { musicFolders } = ok(await api.getMusicFolders(), "getMusicFolders");
const folderId = musicFolders.musicFolder[0].id;

// By tags: every artist, album and song, in album order.
const { artists } = ok(await api.getArtists(), "getArtists");
const byTags = {};
const songIds = [];
for (const index of artists.index) {
  for (const summary of index.artist) {
    const { artist } = ok(await api.getArtist({ id: summary.id }), "getArtist " + summary.id);
    check(artist.name === summary.name && artist.album.length === summary.albumCount, "artist " + summary.name, artist);
    byTags[artist.name] = {};
    for (const albumSummary of artist.album) {
      const { album } = ok(await api.getAlbum({ id: albumSummary.id }), "getAlbum " + albumSummary.id);
      byTags[artist.name][album.name] = album.song.map((s) => s.title);
      for (const song of album.song) {
        check(song.albumId === album.id && typeof song.id === "string", "song ids", song);
        songIds.push(song.id);
      }
    }
  }
}
check(JSON.stringify(byTags) === JSON.stringify(expected), "browsing by tags", byTags);

// By folder: the folder's artists, their albums, the albums' songs: the same library.
ok(await api.getIndexes({ musicFolderId: folderId }), "getIndexes");
const byFolder = {};
const root = ok(await api.getMusicDirectory({ id: String(folderId) }), "getMusicDirectory root").directory;
for (const artist of root.child) {
  byFolder[artist.title] = {};
  const albums = ok(await api.getMusicDirectory({ id: artist.id }), "getMusicDirectory " + artist.id).directory;
  for (const album of albums.child) {
    check(album.isDir === true, "an album is a folder", album);
    const songs = ok(await api.getMusicDirectory({ id: album.id }), "getMusicDirectory " + album.id).directory;
    byFolder[artist.title][album.title] = songs.child.map((s) => s.title);
  }
}
check(JSON.stringify(byFolder) === JSON.stringify(expected), "browsing by folder", byFolder);

const song = ok(await api.getSong({ id: songIds[0] }), "getSong").song;
check(song.id === songIds[0] && song.contentType.startsWith("audio/"), "getSong", song);

// Lists and search.
const newest = ok(await api.getAlbumList2({ type: "newest", size: 500 }), "getAlbumList2").albumList2.album;
const albumCount = Object.values(expected).reduce((n, albums) => n + Object.keys(albums).length, 0);
check(newest.length === albumCount, "every album is new", newest);
ok(await api.getAlbumList({ type: "alphabeticalByName" }), "getAlbumList");
const random = ok(await api.getRandomSongs({ size: 3 }), "getRandomSongs").randomSongs.song;
check(random.length === Math.min(3, songIds.length), "three random songs", random);
const everything = ok(await api.search3({ query: '""', songCount: 500, artistCount: 500, albumCount: 500 }), "search3")
  .searchResult3;
check(everything.song.length === songIds.length, "an empty search is every song", everything);
const first = ok(await api.search3({ query: song.title }), "search3 by title").searchResult3;
check(first.song.some((s) => s.id === song.id), "search finds the song by its title", first);
ok(await api.getGenres(), "getGenres");
ok(await api.getStarred2(), "getStarred2");
ok(await api.getPlayQueue(), "getPlayQueue");
ok(await api.getUser({ username: "quillmore" }), "getUser");
ok(await api.scrobble({ id: song.id, submission: true }), "scrobble");

// The song plays as the file it is.
const response = await api.stream({ id: song.id });
check(response.status === 200, "stream status " + response.status);
const body = Buffer.from(await response.arrayBuffer());
check(body.length === song.size, `streamed ${body.length} bytes of ${song.size}`);
console.log("ok");
