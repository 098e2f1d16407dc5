"""A music folder on a disk that hangs or fails, as a FUSE folder stands for one (a USB disk spinning
up, a stalled share, a bad sector), served by the real headless bridge:
- while one song's file hangs on open, ping and getPlaylists answer at once;
- a song whose disk stops giving bytes ends as failed after the stall time, and the log says why;
- a read error in the middle of a song ends that transfer, the log names the file and the error,
  and the next request tries again; a healthy song on the same disk arrives whole;
- the disk unmounted, or its file system gone dead, is "not reachable" (never an empty library),
  the watch keeps its playlist meanwhile, and the music comes back by itself when the disk does.
  slow_disk_e2e.py BINARY HANGFS"""
import hashlib, http.client, json, os, signal, subprocess, sys, tempfile, threading, time, urllib.parse, urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from headless_e2e import connection, environment, fail, free_port, start  # noqa: E402

binary, hangfs = sys.argv[1:3]
if not os.path.exists("/dev/fuse"):
    print("skipped: this machine has no /dev/fuse for the test's FUSE folder")
    sys.exit(77)
MIB = 1024 * 1024
home = tempfile.mkdtemp()
env = environment(home)
source, mount = os.path.join(home, "disk"), os.path.join(home, "mnt")
music = os.path.join(source, "Music")
os.makedirs(music)
os.makedirs(mount)
songs = {"ok": 2 * MIB, "hang-open": MIB, "hang-read": 3 * MIB, "eio": MIB}
digests = {}
for name, size in songs.items():
    data = os.urandom(size)
    digests[name] = hashlib.sha256(data).hexdigest()
    with open(os.path.join(music, name + ".mp3"), "wb") as f:
        f.write(data)
with open(os.path.join(music, "All.m3u"), "w") as f:
    f.write("".join(name + ".mp3\n" for name in songs))
with open(os.path.join(env["XDG_CONFIG_HOME"], "orvella-vividu", "settings.ini"), "a") as f:
    f.write("transferStallSeconds=2\nnetworkPollSeconds=2\n")  # in the [General] group environment() began


def mount_disk():
    disk = subprocess.Popen([hangfs, source, mount], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 10
    while not os.path.ismount(mount):
        if time.time() > deadline or disk.poll() is not None:
            fail("the FUSE folder did not mount")
        time.sleep(0.05)
    return disk


fs = mount_disk()


def hold(what, on):
    path = os.path.join(source, what)
    if on:
        open(path, "w").close()
    elif os.path.exists(path):
        os.remove(path)


port = free_port()
pid, fd, output = start(binary, env, port, os.path.join(mount, "Music"), terminal=True)
try:
    output.wait_for("Library: 1 playlist", 60)
    _, _, password = connection(binary, env, port)

    def url(method, **params):
        query = urllib.parse.urlencode(dict(params, u="quillmore", t=hashlib.md5((password + "s").encode()).hexdigest(),
                                            s="s", v="1.16.1", c="test", f="json"))
        return f"http://127.0.0.1:{port}/rest/{method}?{query}"

    def call(method, **params):
        with urllib.request.urlopen(url(method, **params), timeout=10) as reply:
            return json.loads(reply.read())["subsonic-response"]

    playlist = call("getPlaylists")["playlists"]["playlist"][0]["id"]
    ids = {e["title"]: e["id"] for e in call("getPlaylist", id=playlist)["playlist"]["entry"]}

    def download(name):
        """The body's bytes, whether it arrived whole, and the seconds it took."""
        began = time.time()
        connection_ = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        connection_.request("GET", url("stream", id=ids[name])[len(f"http://127.0.0.1:{port}"):])
        reply = connection_.getresponse()
        body, whole = b"", False
        try:
            body = reply.read()
            whole = reply.getheader("Content-Type", "").startswith("audio/") and len(body) == songs[name]
        except http.client.IncompleteRead as cut:
            body = cut.partial
        connection_.close()
        return body, whole, time.time() - began

    # 1. One song's file hangs on open: everything else answers at once.
    hold(".hold", True)
    hung = {}
    waiter = threading.Thread(target=lambda: hung.update(result=download("hang-open")))
    waiter.start()
    time.sleep(0.5)
    for method in ("ping", "getPlaylists"):
        began = time.time()
        call(method)
        if time.time() - began > 1:
            fail(f"{method} took {time.time() - began:.1f} s while a song's file hung")
    body, whole, _ = download("ok")
    if not whole or hashlib.sha256(body).hexdigest() != digests["ok"]:
        fail("a healthy song did not arrive whole while another hung")
    waiter.join(30)
    if waiter.is_alive() or hung["result"][1]:
        fail("a song whose file never opened was answered as if it had")

    # 2. A song whose disk stops giving bytes ends as failed after the stall time, and says why.
    body, whole, seconds = download("hang-read")
    if whole or seconds > 10:
        fail(f"a stalled song: whole={whole} after {seconds:.1f} s")
    output.wait_for("hang-read.mp3\" to 127.0.0.1 stopped: the disk gave no byte for 2 s", 10)
    output.wait_for("Stopped sending", 10)
    hold(".hold", False)

    # 3. A read error in the middle: the transfer ends, the log says so, the next request tries again.
    hold(".fail", True)
    logged = "eio.mp3\" to 127.0.0.1 stopped: Input/output error"
    for attempt in (1, 2):
        body, whole, _ = download("eio")
        if whole:
            fail("a song that cannot be read arrived whole")
        deadline = time.time() + 10  # each attempt logs a line of its own
        while output.text.count(logged) < attempt:
            if time.time() > deadline:
                fail(f"attempt {attempt} was not logged: {output.text}")
            time.sleep(0.05)
    hold(".fail", False)
    body, whole, _ = download("eio")
    if not whole or hashlib.sha256(body).hexdigest() != digests["eio"]:
        fail("the song did not arrive whole once its disk read again")

    def wait_count(needle, count, seconds):
        deadline = time.time() + seconds
        while output.text.count(needle) < count:
            if time.time() > deadline:
                fail(f"never printed {needle!r} {count} times; printed:\n{output.text}")
            time.sleep(0.05)

    # 4. The disk is unmounted (the music folder on it is gone), then it comes back; then its file
    #    system answers nothing but ENOTCONN (a share whose server is gone), then it answers again.
    ready = "Library: 1 playlist"
    for back, (way, reason) in enumerate((("unmounted", "no such file or folder"),
                                          ("dead", "Transport endpoint is not connected")), 1):
        before = output.text.count(ready)
        if way == "unmounted":
            subprocess.run(["fusermount3", "-u", "-z", mount], check=True)  # as a disk pulled out
            fs.wait(timeout=10)
        else:
            hold(".gone", True)  # every look answers ENOTCONN, as a share whose server is gone
        output.wait_for(f"The music folder is not reachable: {os.path.join(mount, 'Music')}: {reason}", 30)
        if "No playlists ready" in output.text:
            fail("a vanished disk was shown as an empty library")
        began = time.time()
        if len(call("getPlaylists")["playlists"]["playlist"]) != 1 or time.time() - began > 1:
            fail("the watch lost its playlist, or waited, while the disk was away")
        if way == "dead":
            hold(".gone", False)
        else:
            fs = mount_disk()
        wait_count(ready, before + 1, 30)
        wait_count("the music folder is reachable again", back, 1)
    body, whole, _ = download("ok")
    if not whole or hashlib.sha256(body).hexdigest() != digests["ok"]:
        fail("a song did not arrive whole once its disk was back")
finally:
    hold(".hold", False)
    hold(".gone", False)
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    subprocess.run(["fusermount3", "-u", "-z", mount], check=False, stderr=subprocess.DEVNULL)
    fs.wait(timeout=10)
print("ok")
