"""End-to-end check of the Subsonic apps a user has beside the watch: the real headless bridge
serving a music folder of tagged songs, and the call sequences the apps make (read from their
sources), replayed from outside as each app sends them: DSub and Amperfy in XML without `f`,
Ultrasonic, Symfonium and Tempo in JSON; then the npm subsonic-api client browses everything.
Every answer is HTTP 200 with a valid document in the format asked for, and the watch's own calls
answer as they always did.
  subsonic_clients_e2e.py BINARY BROWSE_SCRIPT SUBSONIC_MODULE"""
import hashlib, json, os, signal, subprocess, sys, tempfile, time, urllib.error, urllib.parse, urllib.request
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from headless_e2e import connection, environment, fail, free_port, start  # noqa: E402

binary, browse, module = sys.argv[1:4]
NS = "{http://subsonic.org/restapi}"

# (file, title, artist, album, album artist, track, year, genre); the expected browse order.
SONGS = [
    ("Beatles/01.mp3", "Come Together", "The Beatles", "Abbey Road", "", 1, 1969, "Rock"),
    ("Beatles/02.mp3", "Something", "The Beatles", "Abbey Road", "", 2, 1969, "Rock"),
    ("Davis/01.mp3", "So What", "Miles Davis", "Kind of Blue", "", 1, 1959, "Jazz"),
    ("Hits/01.mp3", "Summertime", "Ella Fitzgerald", "Jazz Hits", "Various Artists", 1, 1990, "Jazz"),
    ("Hits/02.mp3", "Take Five", "Dave Brubeck", "Jazz Hits", "Various Artists", 2, 1990, "Jazz"),
    ("Élodie/01.mp3", "Crème & <brûlée>", "Élodie", "Chansons", "", 1, 2001, "Chanson"),
]
EXPECTED = {  # artists by name without "The", albums by year, songs by track
    "Band": {"Long Songs": ["A long one"]},  # a 40 s song, for seeking
    "The Beatles": {"Abbey Road": ["Come Together", "Something"]},
    "Élodie": {"Chansons": ["Crème & <brûlée>"]},
    "Miles Davis": {"Kind of Blue": ["So What"]},
    "Various Artists": {"Jazz Hits": ["Summertime", "Take Five"]},
}


def encode(path, title, artist, album, album_artist, track, year, genre):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tags = {"title": title, "artist": artist, "album": album, "track": str(track), "date": str(year), "genre": genre}
    if album_artist:
        tags["album_artist"] = album_artist
    args = ["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1"]
    for key, value in tags.items():
        args += ["-metadata", f"{key}={value}"]
    subprocess.run(args + ["-id3v2_version", "3", "-y", path], check=True)


class Client:
    """One app: its name, its format and how it logs in."""

    def __init__(self, port, password, name, json_format, version="1.16.1"):
        self.port, self.password, self.name, self.json, self.version = port, password, name, json_format, version

    def raw(self, endpoint, login=True, **params):
        query = {"c": self.name, "v": self.version}
        if self.json:
            query["f"] = "json"
        if login:
            salt = os.urandom(6).hex()
            query.update(u="quillmore", s=salt, t=hashlib.md5((self.password + salt).encode()).hexdigest())
        query.update(params)
        url = f"http://127.0.0.1:{self.port}/rest/{endpoint}.view?" + urllib.parse.urlencode(query)
        with urllib.request.urlopen(url, timeout=30) as response:
            if response.status != 200:
                fail(f"{self.name} {endpoint}: HTTP {response.status}")
            return response.headers.get("Content-Type"), response.read()

    def call(self, endpoint, login=True, **params):
        """The answer's response element: a dict for JSON, an element for XML; a failure fails."""
        content_type, body = self.raw(endpoint, login, **params)
        if self.json:
            if content_type != "application/json":
                fail(f"{self.name} {endpoint}: {content_type}")
            response = json.loads(body)["subsonic-response"]
            status = response["status"]
        else:
            if not content_type.startswith("text/xml"):
                fail(f"{self.name} {endpoint}: {content_type}: {body[:200]!r}")
            response = ElementTree.fromstring(body)
            if response.tag != NS + "subsonic-response":
                fail(f"{self.name} {endpoint}: root {response.tag}")
            status = response.get("status")
        if status != "ok":
            fail(f"{self.name} {endpoint} {params}: {body[:300]!r}")
        return response


def titles_xml(element, tag):
    return [e.get("title") for e in element.iter(NS + tag)]


def dsub(client):
    # XML without f, the licence before every view, folders first.
    client.call("ping")
    client.call("getLicense")
    folders = client.call("getMusicFolders").find(f"{NS}musicFolders")
    folder = folders.find(f"{NS}musicFolder").get("id")
    artists = [a for i in client.call("getIndexes", musicFolderId=folder).iter(NS + "index") for a in i]
    got = {}
    for artist in artists:
        client.call("getLicense")
        albums = client.call("getMusicDirectory", id=artist.get("id")).find(f"{NS}directory")
        got[artist.get("name")] = {}
        for album in albums:
            songs = client.call("getMusicDirectory", id=album.get("id")).find(f"{NS}directory")
            got[artist.get("name")][album.get("title")] = titles_xml(songs, "child")
    if got != EXPECTED:
        fail(f"DSub's folders: {got!r}")
    # By tags, when the user chooses it.
    for artist in client.call("getArtists").iter(NS + "artist"):
        for album in client.call("getArtist", id=artist.get("id")).iter(NS + "album"):
            if titles_xml(client.call("getAlbum", id=album.get("id")), "song") != EXPECTED[artist.get("name")][album.get("name")]:
                fail(f"DSub's albums: {album.get('name')}")
    client.call("getAlbumList", type="newest", size=20, offset=0)
    playlists = client.call("getPlaylists").find(f"{NS}playlists")
    entries = titles_xml(client.call("getPlaylist", id=playlists[0].get("id")), "entry")
    if entries != ["So What", "Come Together"]:
        fail(f"DSub's playlist: {entries!r}")
    song = next(client.call("getPlaylist", id=playlists[0].get("id")).iter(NS + "entry"))
    _, audio = client.raw("stream", id=song.get("id"), maxBitRate=0)
    if len(audio) != int(song.get("size")):
        fail(f"DSub's stream: {len(audio)} bytes of {song.get('size')}")
    client.call("scrobble", id=song.get("id"), submission="true")


def ultrasonic(client):
    # "Test connection": ping twice, then the licence; then what it probes and turns off on failure.
    client.call("ping")
    client.call("ping")
    if client.call("getLicense")["license"]["valid"] is not True:
        fail("Ultrasonic: licence")
    for probe in ("getChatMessages", "getBookmarks", "getShares", "getPodcasts"):
        client.call(probe)
    artists = client.call("getIndexes")["indexes"]["index"]
    first = artists[0]["artist"][0]
    if not client.call("getMusicDirectory", id=first["id"])["directory"]["child"]:
        fail("Ultrasonic: an artist without albums")


def symfonium(client):
    # The full sync: search3 with query "" in pages of 500 for each kind, genres, bookmarks.
    seen = {"artist": set(), "album": set(), "song": set()}
    for kind in seen:
        offset = 0
        while True:
            params = {"query": '""', "artistCount": 0, "albumCount": 0, "songCount": 0}
            params[f"{kind}Count"], params[f"{kind}Offset"] = 500, offset
            page = client.call("search3", **params)["searchResult3"].get(kind, [])
            seen[kind].update(item["id"] for item in page)
            if len(page) < 500:
                break
            offset += 500
    if (len(seen["artist"]), len(seen["album"]), len(seen["song"])) != (5, 5, len(SONGS) + 1):
        fail(f"Symfonium's sync: {[len(v) for v in seen.values()]}")
    if {g["value"] for g in client.call("getGenres")["genres"]["genre"]} != {"Rock", "Jazz", "Chanson"}:
        fail("Symfonium's genres")
    client.call("getBookmarks")


def tempo(client):
    # OpenSubsonic first, asked without a login, then the home screen's lists.
    client.call("ping")
    if client.call("getOpenSubsonicExtensions", login=False).get("openSubsonicExtensions") != [
            {"name": "formPost", "versions": [1]}]:
        fail("Tempo: extensions")
    for kind in ("newest", "recent", "frequent", "random", "alphabeticalByName", "alphabeticalByArtist"):
        client.call("getAlbumList2", type=kind, size=20, offset=0)
    years = client.call("getAlbumList2", type="byYear", fromYear=1950, toYear=1970, size=20)["albumList2"]["album"]
    if [a["name"] for a in years] != ["Kind of Blue", "Abbey Road"]:
        fail(f"Tempo: by year {years!r}")
    artist = client.call("getArtists")["artists"]["index"][0]["artist"][0]
    album = client.call("getArtist", id=artist["id"])["artist"]["album"][0]
    songs = client.call("getAlbum", id=album["id"])["album"]["song"]
    if not all(isinstance(s["id"], str) for s in songs):
        fail("Tempo: ids are not texts")
    client.call("getRandomSongs", size=10)
    client.call("getStarred2")
    client.call("getPlayQueue")
    client.call("scrobble", id=songs[0]["id"], submission="false")


def amperfy(client):
    # XML without f; any HTTP error stops its sync.
    client.call("getGenres")
    client.call("getArtists")
    albums, offset = [], 0
    while True:
        page = list(client.call("getAlbumList2", type="alphabeticalByName", size=2, offset=offset).iter(NS + "album"))
        albums += [a.get("name") for a in page]
        if len(page) < 2:
            break
        offset += 2
    if albums != ["Abbey Road", "Chansons", "Jazz Hits", "Kind of Blue", "Long Songs"]:
        fail(f"Amperfy's albums: {albums!r}")
    client.call("getPlaylists")
    client.call("getPodcasts")


def seeking_player(port, password, output):
    # ffmpeg (the player inside mpv, Feishin and Supersonic) opening a song over HTTP and seeking
    # to its middle: a ranged request, answered with the part it asked for.
    client = Client(port, password, "Feishin", True)
    song = client.call("search3", query="long")["searchResult3"]["song"][0]
    salt = "5eed"
    token = hashlib.md5((password + salt).encode()).hexdigest()
    url = f"http://127.0.0.1:{port}/rest/stream.view?u=quillmore&t={token}&s={salt}&c=Feishin&id={song['id']}"
    probe = subprocess.run(["ffmpeg", "-nostdin", "-v", "trace", "-ss", "20", "-i", url, "-t", "1", "-f", "wav", "-"],
                           capture_output=True, timeout=60)
    log = probe.stderr.decode(errors="replace")
    if probe.returncode != 0 or len(probe.stdout) < 44100:
        fail(f"ffmpeg could not play the song from its middle: {log[-2000:]!r}")
    # Its first request asks for all of it, then it jumps: each answered with the part asked for.
    size = song["size"]
    if "Content-Range: bytes 0-" not in log or log.count("http_code=206") < 2:
        fail(f"ffmpeg did not seek with ranges: {log[-3000:]!r}")
    output.wait_for("Sending \u201cA long one\u201d", 30)
    request = urllib.request.Request(url, headers={"Range": "bytes=100-199"})
    with urllib.request.urlopen(request, timeout=30) as response:
        if (response.status != 206 or len(response.read()) != 100 or
                response.headers.get("Content-Range") != f"bytes 100-199/{size}"):
            fail(f"a range of 100 bytes: {response.status} {response.headers}")
    output.wait_for("Sent part of \u201cA long one\u201d: 100 bytes", 30)


def transcoding(port, password, home):
    # Clients that ask for less than the file's bit rate, or for a format, get a copy made by FFmpeg
    # with its length (and ranges of it); "raw", or a bit rate above the file's, gets the file.
    client = Client(port, password, "Symfonium", True)
    song = client.call("search3", query="long")["searchResult3"]["song"][0]
    cases = [  # parameters, codec, (lowest, highest) bit rate in kbit/s, content type
        ({"maxBitRate": 64}, "mp3", (60, 68), "audio/mpeg"),
        ({"format": "mp3", "maxBitRate": 96}, "mp3", (92, 100), "audio/mpeg"),
        ({"format": "opus", "maxBitRate": 48}, "opus", (30, 70), "audio/ogg"),  # VBR
    ]
    for params, codec, (lowest, highest), content_type in cases:
        started = time.time()
        got_type, body = client.raw("stream", id=song["id"], **params)
        path = os.path.join(home, "copy")
        with open(path, "wb") as f:
            f.write(body)
        probe = json.loads(subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format=duration,bit_rate",
                                           "-of", "json", path], capture_output=True, text=True, check=True).stdout)
        rate = int(probe["format"]["bit_rate"]) / 1000
        if (got_type != content_type or probe["streams"][0]["codec_name"] != codec or
                not lowest <= rate <= highest or abs(float(probe["format"]["duration"]) - 40) > 0.5):
            fail(f"stream {params}: {got_type}, {probe!r}")
        # Asked again: the same copy, at once, and any part of it.
        salt = os.urandom(4).hex()
        query = urllib.parse.urlencode(dict(params, u="quillmore", s=salt, c="Symfonium", id=song["id"],
                                            t=hashlib.md5((password + salt).encode()).hexdigest()))
        request = urllib.request.Request(f"http://127.0.0.1:{port}/rest/stream.view?{query}",
                                         headers={"Range": "bytes=1000-1999"})
        with urllib.request.urlopen(request, timeout=30) as response:
            part = response.read()
            if (response.status != 206 or part != body[1000:2000] or
                    response.headers.get("Content-Range") != f"bytes 1000-1999/{len(body)}"):
                fail(f"a range of the copy {params}: {response.status} {response.headers}")
        print(f"transcoded {params} in {time.time() - started:.2f} s: {len(body)} bytes", flush=True)
    for params in ({"format": "raw", "maxBitRate": 64}, {"maxBitRate": 320}, {"format": "aac"}):
        if len(client.raw("stream", id=song["id"], **params)[1]) != song["size"]:
            fail(f"stream {params} is not the file")


def cover_art(port, password, home):
    # Symfonium asks without a size, most apps with one; an album without a cover is a 404.
    client = Client(port, password, "Symfonium", True)
    albums = {a["name"]: a for a in client.call("getAlbumList2", type="alphabeticalByName", size=50)["albumList2"]["album"]}
    abbey = albums["Abbey Road"]
    if abbey.get("coverArt") != abbey["id"]:
        fail(f"an album's coverArt: {abbey!r}")
    content_type, original = client.raw("getCoverArt", id=abbey["coverArt"])
    with open(os.path.join(home, "Music", "Beatles", "cover.jpg"), "rb") as f:
        if content_type != "image/jpeg" or original != f.read():
            fail(f"the cover as it is: {content_type}, {len(original)} bytes")
    _, thumbnail = client.raw("getCoverArt", id=abbey["coverArt"], size=100)
    path = os.path.join(home, "thumbnail.jpg")
    with open(path, "wb") as f:
        f.write(thumbnail)
    probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", path],
                           capture_output=True, text=True, check=True).stdout.strip()
    if probe != "128,85":  # sizes are made in steps: 100 is made as 128
        fail(f"a thumbnail of 600 x 400 at size 100 is {probe}")
    # A playlist's cover is its first song's album's.
    mix = client.call("getPlaylists")["playlists"]["playlist"][0]
    if mix.get("coverArt") != albums["Kind of Blue"]["id"]:
        fail(f"a playlist's coverArt: {mix!r}")
    song = client.call("getAlbum", id=abbey["id"])["album"]["song"][0]
    if song.get("coverArt") != abbey["id"] or client.raw("getCoverArt", id=song["id"], size=100)[1] != thumbnail:
        fail("a song's cover is its album's")
    # An album without a cover shows a plain picture: never a text an app would take for one.
    content_type, placeholder = client.raw("getCoverArt", id=albums["Kind of Blue"]["coverArt"])
    if content_type != "image/jpeg" or not placeholder.startswith(b"\xff\xd8") or placeholder == original:
        fail(f"an album without a cover: {content_type}, {len(placeholder)} bytes")


def watch(port, password):
    # The watch's ping, as it always was: JSON, whatever else is asked of the bridge.
    salt = "c0ffee"
    token = hashlib.md5((password + salt).encode()).hexdigest()
    url = f"http://127.0.0.1:{port}/rest/ping.view?u=quillmore&t={token}&s={salt}"
    with urllib.request.urlopen(url, timeout=30) as response:
        body = response.read()
    if body != b'{"subsonic-response":{"status":"ok","type":"orvella-bridge","version":"1.16.1"}}':
        fail(f"the watch's ping changed: {body!r}")


home = tempfile.mkdtemp()
env = environment(home)
music = os.path.join(home, "Music")
for song in SONGS:
    encode(os.path.join(music, song[0]), *song[1:])
subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=600x400", "-frames:v", "1",
                "-y", os.path.join(music, "Beatles", "cover.jpg")], check=True)
os.makedirs(os.path.join(music, "Long"))
subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=330:duration=40",
                "-metadata", "title=A long one", "-metadata", "artist=Band", "-metadata", "album=Long Songs",
                "-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart", "-y", os.path.join(music, "Long/01.m4a")],
               check=True)
with open(os.path.join(music, "Mix.m3u8"), "w", encoding="utf-8") as f:
    f.write("Davis/01.mp3\nBeatles/01.mp3\n")
port = free_port()
process, _, output = start(binary, env, port, music)
try:
    output.wait_for("Library: 1 playlist", 60)
    _, _, password = connection(binary, env, port)
    # The browsing clients' catalog is made just after the watch's snapshot is out.
    deadline = time.time() + 10
    while not Client(port, password, "Tempo", True).call("getArtists")["artists"].get("index"):
        if time.time() > deadline:
            fail("the catalog was never made")
        time.sleep(0.05)
    dsub(Client(port, password, "DSub", False, "1.2.0"))
    ultrasonic(Client(port, password, "Ultrasonic", True))
    symfonium(Client(port, password, "Symfonium", True))
    tempo(Client(port, password, "Tempo", True))
    output.wait_for("Playing on Tempo: \u201cA long one\u201d by Band", 30)
    amperfy(Client(port, password, "Amperfy", False))
    seeking_player(port, password, output)
    cover_art(port, password, home)
    transcoding(port, password, home)
    watch(port, password)
    node_env = dict(env, SUBSONIC_API_MODULE=module, BRIDGE_URL=f"http://127.0.0.1:{port}", BRIDGE_PASSWORD=password,
                    EXPECT=json.dumps(EXPECTED))
    result = subprocess.run(["node", browse], env=node_env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0 or result.stdout.strip() != "ok":
        fail("subsonic-api: " + result.stdout + result.stderr)
finally:
    process.send_signal(signal.SIGTERM)
    if process.wait(timeout=15) != 0:
        fail("the bridge did not end cleanly")
print("passed")
