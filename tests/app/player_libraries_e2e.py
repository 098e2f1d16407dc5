"""End-to-end check of the music players' libraries as a user meets them: the real headless bridge
in a fresh home holding Rhythmbox's files (in the format Rhythmbox 3.4.6 writes), then a Strawberry
and a Clementine database (from the schema and rows those players wrote), then a music folder with
XSPF and PLS playlists; the npm subsonic-api client lists every playlist with its songs in order.
  player_libraries_e2e.py BINARY NODE_CLIENT SUBSONIC_MODULE DATA_FOLDER"""
import hashlib, json, os, signal, socket, sqlite3, subprocess, sys, tempfile, time, urllib.parse, urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from headless_e2e import connection, environment, fail, free_port, start  # noqa: E402

binary, client, module, data = sys.argv[1:5]


def encode(path, title, artist):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1.5",
                    "-metadata", f"title={title}", "-metadata", f"artist={artist}", "-y", path], check=True)


def fixture(name, music):
    with open(os.path.join(data, name), encoding="utf-8") as f:
        return f.read().replace("@MUSIC@", urllib.parse.quote(music))


def wait_listening(port, seconds=30):
    """The library can be out before the server listens (its port held a moment by another
    program, or a slow start under load): the client asks once the port answers."""
    deadline = time.time() + seconds
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            if time.time() > deadline:
                fail(f"the bridge never listened on port {port}")
            time.sleep(0.1)


def playlists(env, port, downloads):
    wait_listening(port)
    _, _, password = connection(binary, env, port)
    node_env = dict(env, SUBSONIC_API_MODULE=module, BRIDGE_URL=f"http://127.0.0.1:{port}", BRIDGE_PASSWORD=password,
                    DOWNLOAD_DIR=downloads)
    result = subprocess.run(["node", client], env=node_env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        fail("Subsonic client: " + result.stdout + result.stderr)
    return {p["name"]: [e["title"] for e in p["entries"]] for p in json.loads(result.stdout)}


def expect(got, wanted, what):
    for name, titles in wanted.items():
        if got.get(name) != titles:
            fail(f"{what}: playlist {name!r} is {got.get(name)!r}, expected {titles!r}; all: {got!r}")


def stop(process):
    process.send_signal(signal.SIGTERM)
    if process.wait(timeout=15) != 0:
        fail("the bridge did not end cleanly")


home = tempfile.mkdtemp()
env = environment(home)
downloads = os.path.join(home, "downloads")
os.makedirs(downloads)
music = os.path.join(home, "Mü sic")  # not ~/Music: a player keeps its songs wherever they are
for name, title, artist in (("A/s1.mp3", "Song 1", "Artist 1"), ("A/s2.mp3", "Song 2", "Artist 0"),
                            ("A/s3.mp3", "Song 3", "Artist 1"), ("A/z é.flac", "Zé ünïcode", "Björk")):
    encode(os.path.join(music, name), title, artist)

# 1. Rhythmbox's files in its data folder and no library set: headless, the bridge uses them.
rhythmbox = os.path.join(env["XDG_DATA_HOME"], "rhythmbox")
os.makedirs(rhythmbox)
for name in ("rhythmdb.xml", "playlists.xml"):
    with open(os.path.join(rhythmbox, name), "w", encoding="utf-8") as f:
        f.write(fixture(f"rhythmbox/{name}", music))
port = free_port()
process, _, output = start(binary, env, port, None)
try:
    # The FLAC song is converted for the watch, then offered in its place in the playlist.
    output.wait_for("Converted 1 song for the watch", 120)
    # The load after the conversion: all four songs (the fifth is one Rhythmbox hides: its file is
    # gone). Rhythmbox's "Recently Added" empties with time, so the playlists are not counted here.
    output.wait_for("4 songs \u00b7 from Rhythmbox", 60)
    got = playlists(env, port, downloads)
    expect(got, {"Road trip": ["Song 2", "Zé ünïcode", "Song 1"], "My Top Rated": ["Song 3", "Song 1"],
                 "Rock, best two": ["Song 3", "Song 1"], "Fast ones": ["Song 2"]}, "Rhythmbox")
    if "Play Queue" in got:
        fail(f"the play queue was offered: {got!r}")
finally:
    stop(process)

# 2. Strawberry's and Clementine's databases, chosen as the library.
for player in ("strawberry", "clementine"):
    database = os.path.join(home, f"{player}.db")
    # The cover the user chose in the player, kept in its own folder: what the apps get.
    chosen = os.path.join(home, f"{player} covers", "chosen.png")
    os.makedirs(os.path.dirname(chosen), exist_ok=True)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "color=c=blue:s=64x64", "-frames:v", "1",
                    "-y", chosen], check=True)
    art = "file://" + urllib.parse.quote(chosen) if player == "strawberry" else chosen
    with sqlite3.connect(database) as db:
        db.executescript(fixture(f"{player}/{player}.sql", music))
        for table in ("songs", "playlist_items"):
            db.execute(f"UPDATE {table} SET art_manual = ?", (art,))
    port = free_port()
    process, _, output = start(binary, env, port, database)
    try:
        output.wait_for(f"from {player.capitalize()}", 60)
        expect(playlists(env, port, downloads), {"Playlist 1": ["Song 2", "Song 1", "Zé ünïcode", "Song 2"]}, player)
        _, _, password = connection(binary, env, port)
        salt = "a1b2"
        login = f"u=quillmore&s={salt}&t={hashlib.md5((password + salt).encode()).hexdigest()}&c=Symfonium&f=json"
        base = f"http://127.0.0.1:{port}/rest"
        for _ in range(200):  # the apps' catalog is made just after the library is out
            with urllib.request.urlopen(f"{base}/search3.view?{login}&query=Song%201") as response:
                found = json.loads(response.read())["subsonic-response"]["searchResult3"].get("song")
            if found:
                break
            time.sleep(0.05)
        song = found[0]
        with urllib.request.urlopen(f"{base}/getCoverArt.view?{login}&id={song['coverArt']}") as response, \
                open(chosen, "rb") as f:
            if response.read() != f.read():
                fail(f"{player}: the cover the user chose is not the one served")
    finally:
        stop(process)

# 3. A music folder's XSPF and PLS playlists, named by their title where they have one.
with open(os.path.join(music, "sunday.xspf"), "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<playlist version="1" xmlns="http://xspf.org/ns/0/">\n'
            "  <title>Sunday</title>\n  <trackList>\n"
            "    <track><location>A/s3.mp3</location></track>\n"
            "    <track><location>http://radio.example/stream</location></track>\n"
            f"    <track><location>file://{urllib.parse.quote(music)}/A/z%20%C3%A9.flac</location></track>\n"
            "  </trackList>\n</playlist>\n")
with open(os.path.join(music, "Evening.pls"), "w", encoding="utf-8") as f:
    f.write(f"[playlist]\nFile1=A/s1.mp3\nTitle1=One\nFile2={music}/A/s2.mp3\nNumberOfEntries=2\nVersion=2\n")
port = free_port()
process, _, output = start(binary, env, port, music)
try:
    output.wait_for("Library: 2 playlists", 60)
    expect(playlists(env, port, downloads), {"Sunday": ["Song 3", "Zé ünïcode"], "Evening": ["Song 1", "Song 2"]},
           "music folder")
finally:
    stop(process)
print("passed")
