// Plays a Subsonic client against the bridge with the public subsonic-api library:
// token login, ping, playlists, one playlist, and a download compared with the file on disk.
import { readFileSync } from "node:fs";

const { SubsonicAPI } = await import(process.env.SUBSONIC_API_MODULE);
const api = new SubsonicAPI({
  url: process.env.BRIDGE_URL,
  auth: { username: "quillmore", password: process.env.BRIDGE_PASSWORD },
});

function check(condition, message) {
  if (!condition) {
    console.error("FAILED: " + message);
    process.exit(1);
  }
}

const ping = await api.ping();
check(ping.status === "ok", "ping " + JSON.stringify(ping));

const expectedPlaylists = Number(process.env.EXPECT_PLAYLISTS || "1");
const { playlists } = await api.getPlaylists();
check(playlists.playlist.length === expectedPlaylists, "playlists " + JSON.stringify(playlists));

for (const summary of playlists.playlist) {
  const { playlist } = await api.getPlaylist({ id: summary.id });
  if (process.env.PLAYLIST_NAME) {
    check(playlist.name === process.env.PLAYLIST_NAME, "playlist name " + playlist.name);
  }
  check(playlist.entry.length === summary.songCount, "entry count");

  const song = playlist.entry[0];
  const response = await api.download({ id: song.id });
  check(response.status === 200, "download status " + response.status);
  const body = Buffer.from(await response.arrayBuffer());
  if (process.env.TRACK_FILE) {
    const expected = readFileSync(process.env.TRACK_FILE);
    check(body.equals(expected), `downloaded ${body.length} bytes, file has ${expected.length}`);
  } else {
    check(body.length === song.size, `downloaded ${body.length} bytes of ${song.size}`);
    check(body.subarray(0, 4).toString() === "RIFF", "a WAV file");
  }
}

const wrong = new SubsonicAPI({
  url: process.env.BRIDGE_URL,
  auth: { username: "quillmore", password: "not-the-password" },
});
const refused = await wrong.ping();
check(refused.status === "failed" && refused.error.code === 40, "wrong password refused");
console.log("subsonic-api client: ok");
