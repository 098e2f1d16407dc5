"""The address a watch is told, checked in a network namespace the test makes itself (as root,
`unshare -n`), with interfaces named as on a home server: br0 holding the LAN and the default
route, docker0 a container bridge.
  lan_address_e2e.py BINARY DEMO_TOOL WATCH_SCRIPT"""
import shutil, os, signal, subprocess, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import headless_e2e as e2e  # noqa: E402


def sh(*args):
    subprocess.run(args, check=True)


def connection_output(binary, env, port):
    e2e.guard_outside_hosts(env)
    return subprocess.run([binary, "--connection", "--port", str(port)], env=env, capture_output=True, text=True,
                          timeout=30).stdout


def qr_payload(binary, env, port):
    """The QR code printed by --qr, turned into a picture and read by zbarimg. Blocks are light
    modules (printed for a dark terminal)."""
    out = subprocess.run([binary, "--qr", "--port", str(port)], env=env, capture_output=True, text=True,
                         timeout=30).stdout
    rows = []
    for line in [l for l in out.split("\n") if l.strip()]:
        top = [c in "\u2588\u2580" for c in line]  # light
        bottom = [c in "\u2588\u2584" for c in line]
        rows += [top, bottom]
    scale, width = 6, max(len(r) for r in rows)
    pixels = bytearray()
    for row in rows:
        line = bytearray()
        for x in range(width):
            light = x >= len(row) or row[x]
            line += bytes([255 if light else 0]) * scale
        pixels += bytes(line) * scale
    with tempfile.NamedTemporaryFile(suffix=".pgm", delete=False) as f:
        f.write(f"P5 {width * scale} {len(rows) * scale} 255\n".encode() + bytes(pixels))
    decoded = subprocess.run(["zbarimg", "--raw", "-q", f.name], capture_output=True, text=True).stdout.strip()
    os.unlink(f.name)
    return decoded


def pair(binary, tool, watch, env, home, port, expected_url=None, host="127.0.0.1"):
    """A headless bridge on a terminal; the watch asks from `host`; the user allows. Returns what the
    bridge printed."""
    library = f"{home}/Demo Music" if os.path.isdir(f"{home}/Demo Music") else e2e.demo(tool, home)
    pid, fd, output = e2e.start(binary, env, port, library, terminal=True)
    try:
        output.wait_for("Library:")
        watch_env = dict(env, BRIDGE_PORT=str(port), BRIDGE_HOST=host, EXPECTED_URL=expected_url or "",
                         EXPECT_DENIED="0" if expected_url else "1")
        watcher = subprocess.Popen([sys.executable, watch], env=watch_env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        output.wait_for("[a] Allow   [d] Don't Allow ?")
        os.write(fd, b"a\n")
        out, _ = watcher.communicate(timeout=60)
        wanted = "watch: paired and authenticated" if expected_url else "watch: denied"
        if watcher.returncode != 0 or wanted not in out:
            e2e.fail(f"watch from {host}, expecting {expected_url or 'a denial'}: {out}\nbridge printed:\n{output.text}")
        return output
    finally:
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)


def main():
    if os.environ.get("OV_TEST_IN_NAMESPACE") != "1":
        os.environ["OV_TEST_IN_NAMESPACE"] = "1"
        shutil.rmtree(tempfile.tempdir, ignore_errors=True)  # the run's folder: the run starts again inside
        os.execvp("unshare", ["unshare", "-n", sys.executable] + sys.argv)
    binary, tool, watch = sys.argv[1:4]
    sh("ip", "link", "set", "lo", "up")
    sh("ip", "link", "add", "br0", "type", "bridge")
    sh("ip", "addr", "add", "192.0.2.10/24", "dev", "br0")
    sh("ip", "link", "set", "br0", "up")
    sh("ip", "route", "add", "default", "via", "192.0.2.1", "dev", "br0", "onlink")
    sh("ip", "link", "add", "docker0", "type", "bridge")
    sh("ip", "addr", "add", "172.17.0.1/16", "dev", "docker0")
    sh("ip", "link", "set", "docker0", "up")

    # The LAN on a bridge with the default route; the container bridge is never offered.
    home, port = tempfile.mkdtemp(), e2e.free_port()
    env = e2e.environment(home)
    url = f"http://192.0.2.10:{port}"
    out = connection_output(binary, env, port)
    if not out.startswith(url + "  \u00b7  quillmore  \u00b7  ") or f"192.0.2.10 on br0 (in use)" not in out \
            or "172.17" in out:
        e2e.fail(f"--connection printed:\n{out}")
    payload = qr_payload(binary, env, port)
    if f'"url":"http:\\/\\/192.0.2.10:{port}"' not in payload:
        e2e.fail(f"--qr decodes to {payload!r}")
    pair(binary, tool, watch, env, home, port, url)
    print("bridge and docker0: ok", flush=True)

    # A pinned address wins.
    with open(f"{home}/.config/orvella-vividu/settings.ini", "a") as f:
        f.write("lanAddress=198.51.100.7\n")
    pinned = f"http://198.51.100.7:{port}"
    out = connection_output(binary, env, port)
    if not out.startswith(pinned) or "198.51.100.7 from the setting lanAddress (in use)" not in out:
        e2e.fail(f"--connection with lanAddress printed:\n{out}")
    pair(binary, tool, watch, env, home, port, pinned)
    print("lanAddress: ok", flush=True)

    # Only loopback and a container bridge: a request over loopback is refused and logged; one that
    # reached the bridge on another address is answered with that address.
    sh("ip", "link", "del", "br0")
    home2, port2 = tempfile.mkdtemp(), e2e.free_port()
    env2 = e2e.environment(home2)
    output = pair(binary, tool, watch, env2, home2, port2, None, "127.0.0.1")
    output.wait_for("has no LAN address the watch could reach")
    pair(binary, tool, watch, env2, home2, port2, f"http://172.17.0.1:{port2}", "172.17.0.1")
    print("only docker0: ok", flush=True)


if __name__ == "__main__":
    main()
