"""End-to-end checks that the library follows the disk: the real headless bridge in a fresh home,
real folders and files, a Subsonic client on loopback, and nothing pressed.
  library_watch_e2e.py BINARY"""
import hashlib, json, os, pty, re, shutil, signal, subprocess, sys, tempfile, time, urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from headless_e2e import Output, connection, environment, fail, free_port, guard_outside_hosts, start  # noqa: E402

binary = sys.argv[1]
WAV = b"RIFF" + (36 + 800).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little") + \
    bytes([1, 0, 1, 0]) + (8000).to_bytes(4, "little") + (8000).to_bytes(4, "little") + bytes([1, 0, 8, 0]) + \
    b"data" + (800).to_bytes(4, "little") + b"\x80" * 800


def tagged(title, artist, album):
    """A WAV file with an ID3 tag, as a tagger leaves it."""
    def frame(name, text):
        body = b"\x03" + text.encode()
        return name + len(body).to_bytes(4, "big") + b"\0\0" + body
    frames = frame(b"TIT2", title) + frame(b"TPE1", artist) + frame(b"TALB", album)
    size = len(frames)
    synchsafe = bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127])
    tag = b"ID3\x04\0\0" + synchsafe + frames
    chunk = b"id3 " + len(tag).to_bytes(4, "little") + tag + (b"\0" if len(tag) % 2 else b"")
    body = WAV[12:] + chunk
    return b"RIFF" + (4 + len(body)).to_bytes(4, "little") + b"WAVE" + body


def write(path, data=WAV):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Client:
    def __init__(self, env, port):
        _, _, password = connection(binary, env, port)
        token = hashlib.md5((password + "s").encode()).hexdigest()
        self.base = f"http://127.0.0.1:{port}/rest/%s?u=quillmore&t={token}&s=s&f=json"

    def call(self, endpoint, extra=""):
        with urllib.request.urlopen(self.base % endpoint + extra, timeout=10) as reply:
            return json.loads(reply.read())["subsonic-response"]

    def playlists(self):
        return {p["name"]: p["songCount"] for p in self.call("getPlaylists")["playlists"].get("playlist", [])}


def eventually(what, check, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if check():
            return
        time.sleep(0.2)
    fail(f"not seen within {seconds} s: {what}")


def generations(output):
    return len(re.findall(r"library load started \(generation \d+\)", output.text))


def stop(process, output=None):
    if isinstance(process, int):
        os.kill(process, signal.SIGTERM)
        _, status = os.waitpid(process, 0)
        code = os.waitstatus_to_exitcode(status)
    else:
        process.send_signal(signal.SIGTERM)
        code = process.wait(timeout=15)
    if code != 0:
        fail(f"exit status {code}" + (f"; it printed:\n{output.text[-20000:]}" if output else ""))


# A music folder: new songs, playlist lines and folders are seen without any command.
home = tempfile.mkdtemp()
env, port = environment(home), free_port()
music = os.path.join(home, "Music")
write(f"{music}/Album/a.wav")
for i in range(1000):
    write(f"{music}/Bulk/{i // 100}/{i}.wav")
with open(f"{music}/list.m3u", "w") as f:
    f.write("Album/a.wav\n")
pid, _, output = start(binary, env, port, music, terminal=True)  # a terminal: the log shows too
try:
    output.wait_for("Library: 1 playlist \u00b7", 60)
    client = Client(env, port)
    write(f"{music}/Album/b.wav")
    with open(f"{music}/list.m3u", "a") as f:
        f.write("Album/b.wav\n")
    eventually("a new song and its playlist line", lambda: client.playlists() == {"list": 2})
    os.makedirs(f"{music}/Later/Deeper")
    time.sleep(0.5)  # the folder first, then what goes in it: a folder made after the start
    write(f"{music}/Later/Deeper/c.wav")
    with open(f"{music}/Later/Deeper/more.m3u8", "w") as f:
        f.write("c.wav\n")
    eventually("a song in a folder made after the start", lambda: client.playlists() == {"list": 2, "more": 1})

    time.sleep(4)  # all settled
    before = generations(output)
    for i in range(1000):
        os.utime(f"{music}/Bulk/{i // 100}/{i}.wav")
    time.sleep(15)
    reloads = generations(output) - before
    if not 1 <= reloads <= 2:
        fail(f"touching 1,000 files caused {reloads} reloads")
    print(f"music folder: ok (touching 1,000 files: {reloads} reload{'s' if reloads > 1 else ''})")
finally:
    stop(pid, output)

# A slow copy, a link to the whole system, and a music folder that appears after the start.
home = tempfile.mkdtemp()
env, port = environment(home), free_port()
music = os.path.join(home, "Drive", "Music")  # not there yet: a drive mounted later
seconds = 40
pcm = bytes(128 + int(100 * (i % 80 < 40)) for i in range(8000 * seconds))
whole_wav = b"RIFF" + (36 + len(pcm)).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little") + \
    bytes([1, 0, 1, 0]) + (8000).to_bytes(4, "little") + (8000).to_bytes(4, "little") + bytes([1, 0, 8, 0]) + \
    b"data" + len(pcm).to_bytes(4, "little") + pcm
source_flac = os.path.join(home, "source.flac")
subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", f"sine=frequency=330:duration={seconds}",
                "-y", source_flac], check=True)
with open(source_flac, "rb") as f:
    whole_flac = f.read()
with open(f"{home}/.config/orvella-vividu/settings.ini", "a") as f:
    f.write(f"libraryPath={music}\n")
pid, _, output = start(binary, env, port, None, terminal=True)
try:
    output.wait_for("OrvellaVividu: library load finished", 60)
    time.sleep(1)
    os.makedirs(f"{music}/Album")
    os.symlink("/", f"{music}/Everything")
    write(f"{music}/Album/first.wav")
    with open(f"{music}/list.m3u", "w") as f:
        f.write("Album/first.wav\n")
    client = Client(env, port)
    eventually("a music folder made after the start", lambda: client.playlists() == {"list": 1}, 20)
    eventually("the link to / named in the log",
               lambda: f'"Everything" leads to "/"' in output.text, 10)

    with open(f"{music}/list.m3u", "a") as f:  # the playlist lines first, as a sync tool may write them
        f.write("Album/slow.wav\nAlbum/slow.flac\n")
    sizes, pieces = set(), 14
    wav, flac = open(f"{music}/Album/slow.wav", "wb"), open(f"{music}/Album/slow.flac", "wb")
    deadline = time.time() + 90
    for piece in range(pieces + 75):
        if piece < pieces:
            for out, whole in ((wav, whole_wav), (flac, whole_flac)):
                step = -(-len(whole) // pieces)
                out.write(whole[piece * step:(piece + 1) * step])
                out.flush()
        elif piece == pieces:
            wav.close()
            flac.close()
        for _ in range(5):
            songs = client.call("getPlaylist", "&id=" + client.call("getPlaylists")["playlists"]["playlist"][0]["id"])
            for song in songs["playlist"].get("entry", []):
                if song["title"] == "slow" and song["suffix"] == "wav":
                    sizes.add(song["size"])
            time.sleep(0.2)
        if piece > pieces and len(songs["playlist"].get("entry", [])) == 3:
            break
    if sizes != {len(whole_wav)}:
        fail(f"the slow WAV was listed at sizes {sorted(sizes)}; the whole file has {len(whole_wav)} bytes")
    entries = {e["suffix"]: e for e in songs["playlist"].get("entry", []) if e["title"] == "slow"}
    if set(entries) != {"wav", "m4a"}:
        fail(f"after the slow copy the playlist holds {songs['playlist'].get('entry')}")
    downloaded = os.path.join(home, "slow.m4a")
    with urllib.request.urlopen(client.base % "download" + "&id=" + entries["m4a"]["id"], timeout=30) as reply, \
            open(downloaded, "wb") as f:
        f.write(reply.read())
    got = float(subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                                downloaded], check=True, capture_output=True, text=True).stdout.strip())
    if abs(got - seconds) > 0.2:
        fail(f"the slowly copied FLAC was converted to {got:.2f} s of its {seconds} s")
    print(f"slow copy: ok (the WAV listed only whole; the converted FLAC lasts {got:.2f} s)")
finally:
    stop(pid, output)

# A drive mounted after the start, for real: the bridge runs in a mount namespace of its own
# (as root), and a folder with music is mounted over an empty one where the library should be.
if os.geteuid() == 0 and shutil.which("unshare") and shutil.which("nsenter"):
    home = tempfile.mkdtemp()
    env, port = environment(home), free_port()
    os.makedirs(f"{home}/media/Drive")
    write(f"{home}/staging/Music/song.wav")
    with open(f"{home}/staging/Music/drive.m3u", "w") as f:
        f.write("song.wav\n")
    with open(f"{home}/.config/orvella-vividu/settings.ini", "a") as f:
        f.write(f"libraryPath={home}/media/Drive/Music\n")
    guard_outside_hosts(env)
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe("unshare", ["unshare", "--mount", "--propagation", "private", binary, "--headless",
                               "--port", str(port)], env)
    output = Output(fd)
    try:
        output.wait_for("OrvellaVividu: library load finished", 60)
        time.sleep(1)
        subprocess.run(["nsenter", "-t", str(pid), "-m", "--", "mount", "--bind", f"{home}/staging",
                        f"{home}/media/Drive"], check=True)
        client = Client(env, port)
        eventually("a music folder on a drive mounted after the start", lambda: client.playlists() == {"drive": 1}, 20)
        print("drive mounted after the start: ok")
    finally:
        stop(pid, output)

# A library file replaced by a rename, as exporters write it.
home = tempfile.mkdtemp()
env, port = environment(home), free_port()
write(f"{home}/Media/song.wav")


def library(names):
    url = "file://" + urllib.request.pathname2url(f"{home}/Media/song.wav")
    playlists = "".join(f"<dict><key>Name</key><string>{n}</string><key>Playlist Persistent ID</key>"
                        f"<string>{i + 1:016X}</string><key>Playlist Items</key><array><dict><key>Track ID</key>"
                        "<integer>1</integer></dict></array></dict>" for i, n in enumerate(names))
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Tracks</key><dict>"
            "<key>1</key><dict><key>Track ID</key><integer>1</integer><key>Persistent ID</key>"
            f"<string>00000000000000A1</string><key>Location</key><string>{url}</string></dict></dict>"
            f"<key>Playlists</key><array>{playlists}</array></dict></plist>").encode()


write(f"{home}/Export/Library.xml", library(["First"]))
process, _, output = start(binary, env, port, f"{home}/Export/Library.xml")
try:
    output.wait_for("Library: 1 playlist \u00b7", 60)
    client = Client(env, port)
    write(f"{home}/Export/.Library.xml.partial", library(["First", "Second"]))
    os.rename(f"{home}/Export/.Library.xml.partial", f"{home}/Export/Library.xml")
    eventually("a library file replaced by a rename", lambda: client.playlists() == {"First": 1, "Second": 1})
    print("library file: ok")
finally:
    stop(process, output)

# A long first load says how far it is.
home = tempfile.mkdtemp()
env, port = environment(home), free_port()
for i in range(20000):
    write(f"{home}/Big/{i // 120}/{i // 12}/{i}.wav", tagged(f"Song {i}", f"Artist {i // 120}", f"Album {i // 12}"))
with open(f"{home}/Big/all.m3u", "w") as f:
    f.write("0/0/0.wav\n")
process = subprocess.Popen([binary, "--headless", "--port", str(port), "--library", f"{home}/Big"], env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
lines = []
for line in process.stdout:
    lines.append(line)
    if line.startswith("Library: ") and "Reading" not in line:
        break
process.send_signal(signal.SIGTERM)
process.wait(timeout=15)
progress = [line for line in lines if line.startswith("Reading your Music library: ")]
if not progress:
    fail("no progress during a 20,000-file first load:\n" + "".join(lines))
print(f"progress: ok ({progress[0].strip()})")
