// Lists every playlist with the public subsonic-api library and downloads each of its songs into
// DOWNLOAD_DIR as <id>.<suffix>; prints the playlists as JSON.
import { writeFileSync } from "node:fs";

const { SubsonicAPI } = await import(process.env.SUBSONIC_API_MODULE);
const api = new SubsonicAPI({
  url: process.env.BRIDGE_URL,
  auth: { username: "quillmore", password: process.env.BRIDGE_PASSWORD },
});

const result = [];
const downloaded = new Set();
const { playlists } = await api.getPlaylists();
for (const summary of playlists.playlist ?? []) {
  const { playlist } = await api.getPlaylist({ id: summary.id });
  const entries = [];
  for (const song of playlist.entry ?? []) {
    const file = `${process.env.DOWNLOAD_DIR}/${song.id}.${song.suffix}`;
    if (!downloaded.has(song.id)) {
      const response = await api.download({ id: song.id });
      const body = Buffer.from(await response.arrayBuffer());
      if (response.status !== 200 || body.length !== song.size) {
        console.error(`FAILED: ${song.title}: status ${response.status}, ${body.length} bytes of ${song.size}`);
        process.exit(1);
      }
      writeFileSync(file, body);
      downloaded.add(song.id);
    }
    entries.push({ id: song.id, title: song.title, suffix: song.suffix, contentType: song.contentType, file });
  }
  result.push({ name: playlist.name, entries });
}
console.log(JSON.stringify(result));
