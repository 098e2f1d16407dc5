"""End-to-end check of conversions as a user meets them: the real headless bridge in a fresh home,
a music folder of FLAC, Ogg Vorbis, Opus and MP3 songs made with ffmpeg, the npm subsonic-api
client, and ffprobe on what it downloads.
  conversion_e2e.py BINARY NODE_CLIENT SUBSONIC_MODULE"""
import glob, hashlib, json, os, shutil, signal, socket, stat, subprocess, sys, tempfile, time, urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from headless_e2e import connection, environment, fail, free_port, start  # noqa: E402

binary, client, module = sys.argv[1:4]


def encode(path, seconds, title, *codec):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", f"sine=frequency=330:duration={seconds}",
                    *codec, "-metadata", f"title={title}", "-y", path], check=True)


def duration(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                         check=True, capture_output=True, text=True).stdout
    return float(out.strip())


def copies(cache):
    """The cache's ready copies by name: (inode, modification time)."""
    return {os.path.basename(p): (os.stat(p).st_ino, os.stat(p).st_mtime_ns) for p in glob.glob(f"{cache}/*.m4a")}


def partials(cache):
    return glob.glob(f"{cache}/*.partial*")


def stop(process):
    process.send_signal(signal.SIGTERM)
    code = process.wait(timeout=15)
    if code != 0:
        fail(f"exit code {code}")


home = tempfile.mkdtemp()
env, port = environment(home), free_port()
cache = f"{home}/.cache/orvella-vividu/converted"
music = os.path.join(home, "Music")
os.makedirs(music)
sources = {"Flac Song": ("a.flac", 3.2), "Ogg Song": ("b.ogg", 2.5), "Mp3 Song": ("c.mp3", 2.0),
           "Opus Song": ("d.opus", 2.7)}
for title, (name, seconds) in sources.items():
    encode(os.path.join(music, name), seconds, title, *(["-c:a", "libopus"] if name.endswith(".opus") else []))
with open(os.path.join(music, "broken.flac"), "wb") as f:
    f.write(b"fLaC" + os.urandom(20000))
with open(os.path.join(music, "Mixed.m3u"), "w") as f:
    f.write("#EXTM3U\na.flac\nbroken.flac\nb.ogg\nc.mp3\nd.opus\n")
with open(os.path.join(music, "Two.m3u8"), "w") as f:
    f.write("d.opus\na.flac\n")

# 1. The first start converts the three songs the watch cannot play; the broken one is logged.
pid, fd, output = start(binary, env, port, music, terminal=True)
try:
    output.wait_for("Converted 3 songs for the watch; 1 could not be converted", 120)
    output.wait_for("Library: 2 playlists \u00b7 4 songs \u00b7 1 missing or unsupported", 60)
    output.wait_for(f'could not convert "{music}/broken.flac" for the watch')
    if output.text.count("could not convert") != 1:
        fail("the broken song was logged more than once:\n" + output.text)
    _, _, password = connection(binary, env, port)
    downloads = tempfile.mkdtemp()
    result = subprocess.run(["node", client], env=dict(env, SUBSONIC_API_MODULE=module, DOWNLOAD_DIR=downloads,
                                                       BRIDGE_URL=f"http://127.0.0.1:{port}", BRIDGE_PASSWORD=password),
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        fail("Subsonic client: " + result.stdout + result.stderr)
    playlists = {p["name"]: p["entries"] for p in json.loads(result.stdout)}
    titles = {name: [e["title"] for e in entries] for name, entries in playlists.items()}
    if titles != {"Mixed": ["Flac Song", "Ogg Song", "Mp3 Song", "Opus Song"], "Two": ["Opus Song", "Flac Song"]}:
        fail(f"playlists: {titles}")
    for entry in playlists["Mixed"]:
        expected = "mp3" if entry["title"] == "Mp3 Song" else "m4a"
        if entry["suffix"] != expected:
            fail(f"{entry['title']} has suffix {entry['suffix']}")
        name, _ = sources[entry["title"]]
        got, want = duration(entry["file"]), duration(os.path.join(music, name))
        if abs(got - want) > 0.1:
            fail(f"{entry['title']}: {got:.3f} s downloaded, {want:.3f} s in the source")
finally:
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
first = copies(cache)
if len(first) != 3 or partials(cache):
    fail(f"cache after the first start: {os.listdir(cache)}")
print("converted and served: ok")

# 2. A restart converts nothing again; a touched source is converted again, alone.
process, _, output = start(binary, env, port, music)
output.wait_for("Library: 2 playlists \u00b7 4 songs", 60)
time.sleep(2)
stop(process)
if "Converting" in output.text or copies(cache) != first:
    fail("a restart converted again:\n" + output.text)
os.utime(os.path.join(music, "a.flac"))
process, _, output = start(binary, env, port, music)
output.wait_for("Converted 1 song for the watch", 60)
stop(process)
if len(set(copies(cache)) - set(first)) != 1:
    fail(f"after touching one source: {sorted(copies(cache))} from {sorted(first)}")
print("restart and touch: ok")

# 3. SIGTERM while converting leaves no partial file; the next start finishes the rest.
encode(os.path.join(music, "long.flac"), 600, "Long Song")
encode(os.path.join(music, "e.flac"), 1.5, "Short Song")
with open(os.path.join(music, "Long.m3u"), "w") as f:
    f.write("long.flac\ne.flac\n")
process, _, output = start(binary, env, port, music)
output.wait_for("Converting songs for the watch: 0 of 2", 60)
deadline = time.time() + 30
while not partials(cache) and time.time() < deadline:
    time.sleep(0.05)
if not partials(cache):
    fail("no conversion was under way")
stop(process)
if partials(cache):
    fail(f"partial files left: {partials(cache)}")
process, _, output = start(binary, env, port, music)
output.wait_for("Converted 2 songs for the watch", 240)
output.wait_for("Library: 3 playlists \u00b7 6 songs", 60)
stop(process)
if partials(cache):
    fail(f"partial files left: {partials(cache)}")
print("sigterm while converting: ok")


def token_query(password):
    salt = "e2e"
    return f"u=quillmore&t={hashlib.md5((password + salt).encode()).hexdigest()}&s={salt}"


def rest(port, password, call, **params):
    extra = "".join(f"&{k}={v}" for k, v in params.items())
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/rest/{call}.view?{token_query(password)}{extra}") as r:
        return json.loads(r.read())["subsonic-response"]


def first_song(port, password, playlist_name):
    """The id and title of a playlist's first song."""
    for playlist in rest(port, password, "getPlaylists")["playlists"]["playlist"]:
        if playlist["name"] == playlist_name:
            entry = rest(port, password, "getPlaylist", id=playlist["id"])["playlist"]["entry"][0]
            return entry["id"], entry["title"]
    fail(f"no playlist {playlist_name}")


# 4. A client that stops reading holds no conversion: a stalled download of a long WAV song, then a
# new song to convert; it is converted while the download stays open.
encode(os.path.join(music, "big.wav"), 900, "Big Song")
with open(os.path.join(music, "Big.m3u"), "w") as f:
    f.write("big.wav\n")
process, _, output = start(binary, env, port, music)
try:
    output.wait_for("Library: 4 playlists", 60)
    _, _, password = connection(binary, env, port)
    stalled = socket.socket()
    stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    stalled.connect(("127.0.0.1", port))
    big, title = first_song(port, password, "Big")
    stalled.sendall(f"GET /rest/download.view?{token_query(password)}&id={big} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                    .encode())
    stalled.recv(1024)  # the head and a little; then nothing more is read
    output.wait_for(f"Sending \u201c{title}\u201d", 30)
    encode(os.path.join(music, "g.flac"), 1.5, "Late Song")
    with open(os.path.join(music, "Big.m3u"), "w") as f:
        f.write("big.wav\ng.flac\n")
    output.wait_for("Converted 1 song for the watch", 90)
    stalled.close()
finally:
    stop(process)
print("a stalled client holds nothing: ok")

# 5. The cache folder deleted while the bridge runs: a watched change makes its copies again.
process, _, output = start(binary, env, port, music)
try:
    output.wait_for("Library: 4 playlists", 60)
    shutil.rmtree(cache)
    with open(os.path.join(music, "Two.m3u8"), "a") as f:
        f.write("b.ogg\n")
    # The six songs the playlists hold that the watch cannot play (the broken one fails again).
    output.wait_for("Converted 6 songs for the watch; 1 could not be converted", 180)
    if len(copies(cache)) != 6 or stat.S_IMODE(os.stat(cache).st_mode) != 0o700:
        fail(f"after deleting the cache: {os.listdir(cache) if os.path.isdir(cache) else 'no folder'}\n{output.text}")
finally:
    stop(process)
print("a deleted cache is made again: ok")

# 6. FFmpeg installed while the bridge runs: found at the next watched change, without a restart.
bin_dir = tempfile.mkdtemp()
process, _, output = start(binary, dict(env, PATH=bin_dir), port, music)
try:
    output.wait_for("Library: 4 playlists", 60)
    encode(os.path.join(music, "h.flac"), 1.5, "Later Song")
    with open(os.path.join(music, "Big.m3u"), "a") as f:
        f.write("h.flac\n")
    output.wait_for("install the ffmpeg package", 60)
    os.symlink(shutil.which("ffmpeg"), os.path.join(bin_dir, "ffmpeg"))
    with open(os.path.join(music, "Big.m3u"), "a") as f:
        f.write("\n")
    output.wait_for("Converted 1 song for the watch", 90)
finally:
    stop(process)
print("ffmpeg installed while running: ok")
