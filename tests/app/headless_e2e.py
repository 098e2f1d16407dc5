"""End-to-end checks of the headless bridge as a user runs it: the real program, a fresh home
folder, loopback only.
  headless_e2e.py serve  BINARY DEMO_TOOL NODE_CLIENT SUBSONIC_MODULE
  headless_e2e.py pair   BINARY DEMO_TOOL WATCH_SCRIPT
  headless_e2e.py sigterm BINARY
  headless_e2e.py nopassword BINARY DEMO_TOOL WATCH_SCRIPT"""
import atexit, configparser, hashlib, json, os, pty, select, shutil, signal, socket, subprocess, sys, tempfile, threading, time, urllib.parse

# Every temporary folder of a test (its homes, music and downloads) lies in one of the run's own,
# removed when the run ends, passed or failed: a test run leaves nothing behind in /tmp.
_RUN_FOLDER = tempfile.mkdtemp(prefix="ov-e2e-")
tempfile.tempdir = _RUN_FOLDER
atexit.register(shutil.rmtree, _RUN_FOLDER, True)


def fail(message):
    print("FAILED: " + message, flush=True)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def environment(home):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
    env["LANG"] = "C.UTF-8"  # the texts these tests look for are the English ones, whatever the machine speaks
    # A runtime folder of its own: one bridge per user runs at a time, and the tests run in parallel.
    os.makedirs(f"{home}/run", mode=0o700, exist_ok=True)
    env.update(HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               XDG_STATE_HOME=f"{home}/.local/state", XDG_RUNTIME_DIR=f"{home}/run",
               DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/bus", DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/bus")
    # Tests never reach a host outside this machine: no relay, and an update feed on a closed
    # loopback port.
    os.makedirs(f"{home}/.config/orvella-vividu", exist_ok=True)
    with open(f"{home}/.config/orvella-vividu/settings.ini", "w") as f:
        f.write("[General]\nrelayHost=\nupdateFeedURL=https://127.0.0.1:9/feed.json\n")
    return env


def guard_outside_hosts(env):
    """Fails the test when the program it is about to run would use the default relay or update
    feed, which are hosts on the internet."""
    settings = configparser.ConfigParser(interpolation=None)
    settings.read(f"{env['XDG_CONFIG_HOME']}/orvella-vividu/settings.ini")
    for key, default in (("relayHost", "relay host"), ("updateFeedURL", "update feed")):
        value = settings.get("General", key, fallback=None)
        if value is None:
            fail(f"the program would use the default {default}: set {key} to a loopback server or empty")
        host = urllib.parse.urlsplit(value if "//" in value else f"//{value}").hostname or ""
        if value and host not in ("127.0.0.1", "::1", "localhost"):
            fail(f"{key}={value} is not on this machine")


def connection(binary, env, port):
    guard_outside_hosts(env)
    out = subprocess.run([binary, "--connection", "--port", str(port)], env=env, capture_output=True, text=True,
                         timeout=30).stdout.strip().split("\n")[0]
    url, user, password = [part.strip() for part in out.split("\u00b7")]
    return url, user, password


class Output:
    """Collects what the bridge prints, from a pipe or a pseudo-terminal."""

    def __init__(self, fd):
        self.fd, self.text, self.lock = fd, "", threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        while True:
            try:
                data = os.read(self.fd, 4096)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.text += data.decode(errors="replace")

    def wait_for(self, needle, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            with self.lock:
                if needle in self.text:
                    return
            time.sleep(0.05)
        fail(f"never printed {needle!r}; printed:\n{self.text}")


def start(binary, env, port, library, terminal=False):
    guard_outside_hosts(env)
    args = [binary, "--headless", "--port", str(port)] + (["--library", library] if library else [])
    if terminal:
        pid, fd = pty.fork()
        if pid == 0:
            os.execve(binary, args, env)
        return pid, fd, Output(fd)
    process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return process, None, Output(process.stdout.fileno())


def demo(tool, home):
    folder = os.path.join(home, "Demo Music")
    subprocess.run([tool, folder], check=True, stdout=subprocess.DEVNULL)
    return folder


def serve(binary, tool, client, module):
    home = tempfile.mkdtemp()
    env, port = environment(home), free_port()
    process, _, output = start(binary, env, port, demo(tool, home))
    try:
        output.wait_for("Library: 2 playlists")
        if "Connect a watch by hand:" in output.text:
            fail("the password or QR code was printed to a pipe")
        output.wait_for("--connection")
        _, _, password = connection(binary, env, port)
        node_env = dict(env, SUBSONIC_API_MODULE=module, BRIDGE_URL=f"http://127.0.0.1:{port}",
                        BRIDGE_PASSWORD=password, EXPECT_PLAYLISTS="2")
        result = subprocess.run(["node", client], env=node_env, capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            fail("Subsonic client: " + result.stdout + result.stderr)
        if password in output.text:
            fail("the password reached the output")
    finally:
        process.send_signal(signal.SIGTERM)
        if process.wait(timeout=10) != 0:
            fail(f"exit code {process.returncode}")
    print("serve: ok")


def pair(binary, tool, watch):
    home = tempfile.mkdtemp()
    env, port = environment(home), free_port()
    pid, fd, output = start(binary, env, port, demo(tool, home), terminal=True)
    try:
        output.wait_for("Connect a watch by hand:")  # a terminal gets the connection line
        output.wait_for("\u2588\u2588\u2588\u2588")   # and the QR code
        url, _, _ = connection(binary, env, port)
        watcher = subprocess.Popen(["/usr/bin/python3", watch], env=dict(env, BRIDGE_PORT=str(port), EXPECTED_URL=url),
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        output.wait_for("Allow \u201cTest Watch\u201d to connect?")
        output.wait_for("[a] Allow   [d] Don't Allow ?")
        os.write(fd, b"a\n")
        out, _ = watcher.communicate(timeout=60)
        if watcher.returncode != 0 or "watch: paired and authenticated" not in out:
            fail("watch: " + out)
        output.wait_for("Paired with \u201cTest Watch\u201d.")
    finally:
        os.kill(pid, signal.SIGTERM)
        _, status = os.waitpid(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            fail(f"exit status {status}")
    print("pair: ok")


def sigterm(binary):
    home = tempfile.mkdtemp()
    env, port = environment(home), free_port()
    music = os.path.join(home, "Music")
    os.makedirs(music)
    with open(os.path.join(music, "big.wav"), "wb") as f:
        f.write(b"RIFF" + b"\0" * (48 * 1024 * 1024))
    with open(os.path.join(music, "list.m3u"), "w") as f:
        f.write("big.wav\n")
    with open(f"{home}/.config/orvella-vividu/settings.ini", "a") as f:
        f.write("syncTelemetry=true\n")
    process, _, output = start(binary, env, port, music)
    output.wait_for("Library: 1 playlist \u00b7")
    _, _, password = connection(binary, env, port)
    token = hashlib.md5((password + "s").encode()).hexdigest()
    track = json.loads(subprocess.run(["curl", "-s", f"http://127.0.0.1:{port}/rest/getPlaylists?u=quillmore&t={token}&s=s"],
                                      capture_output=True, text=True).stdout)
    playlist = track["subsonic-response"]["playlists"]["playlist"][0]["id"]
    entry = json.loads(subprocess.run(["curl", "-s", f"http://127.0.0.1:{port}/rest/getPlaylist?u=quillmore&t={token}&s=s&id={playlist}"],
                                      capture_output=True, text=True).stdout)["subsonic-response"]["playlist"]["entry"][0]["id"]
    slow = socket.create_connection(("127.0.0.1", port))
    slow.sendall(f"GET /rest/stream?u=quillmore&t={token}&s=s&id={entry} HTTP/1.1\r\n\r\n".encode())
    slow.recv(1000)  # the transfer is under way; the client reads nothing more
    output.wait_for("Sending \u201cbig\u201d")
    started = time.time()
    process.send_signal(signal.SIGTERM)
    code = process.wait(timeout=10)
    if code != 0 or time.time() - started > 5:
        fail(f"exit code {code} after {time.time() - started:.1f} s")
    settings = open(f"{home}/.config/orvella-vividu/settings.ini").read()
    if "syncTelemetry=true" not in settings or "lastWatchRequestAt=" not in settings:
        fail("settings damaged:\n" + settings)
    log = f"{home}/.local/state/orvella-vividu/OrvellaVividu-sync.jsonl"
    if os.path.exists(log):
        for line in open(log).read().splitlines():
            json.loads(line)
    slow.close()
    print(f"sigterm: ok ({time.time() - started:.2f} s)")


def nopassword(binary, tool, watch):
    """A stored password that cannot be read (not UTF-8): nothing shows or sends an empty one."""
    home = tempfile.mkdtemp()
    env, port = environment(home), free_port()
    secrets = f"{home}/.local/share/orvella-vividu/secrets"
    os.makedirs(secrets, mode=0o700)
    item = f"{secrets}/dev.kestrand.orvella-bridge@quillmore"
    with open(os.open(item, os.O_WRONLY | os.O_CREAT, 0o600), "wb") as f:
        f.write(b"\xff\xfe not text")
    for option in ("--connection", "--qr"):
        result = subprocess.run([binary, option, "--port", str(port)], env=env, capture_output=True, text=True,
                                timeout=30)
        if result.returncode == 0 or result.stdout or "orvella-vividu: " not in result.stderr:
            fail(f"{option} exited {result.returncode}, printed {result.stdout!r} and {result.stderr!r}")
    pid, fd, output = start(binary, env, port, demo(tool, home), terminal=True)
    try:
        output.wait_for("There is no password to give a watch")
        output.wait_for("Library:")
        for unwanted in ("Ready", "Connect a watch by hand", "\u2588"):
            if unwanted in output.text:
                fail(f"printed {unwanted!r}:\n{output.text}")
        watcher = subprocess.run(["/usr/bin/python3", watch], env=dict(env, BRIDGE_PORT=str(port), EXPECTED_URL="",
                                                                     EXPECT_DENIED="1"),
                                 capture_output=True, text=True, timeout=60)
        if watcher.returncode != 0 or "watch: denied" not in watcher.stdout:
            fail("watch: " + watcher.stdout + watcher.stderr)
        output.wait_for("there is no password to give it: refused")
        if "[a] Allow" in output.text:
            fail("the user was asked about a watch that could not be given a password")
    finally:
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
    print("nopassword: ok")


if __name__ == "__main__":
    {"serve": serve, "pair": pair, "sigterm": sigterm, "nopassword": nopassword}[sys.argv[1]](*sys.argv[2:])
