"""One bridge per user, and a port held by another program, with the real program.
  one_instance_e2e.py headless BINARY   a second headless bridge says which one runs, and ends, from any
                                        runtime folder or none; a start with --library or
                                        --password-store changes nothing while it runs; --connection
                                        tells the running bridge's port
  one_instance_e2e.py port     BINARY   a held port is waited for, and served once free
  one_instance_e2e.py desktop  BINARY   under Xvfb, with a session bus and a stand-in tray: a second
                                        launch shows the running bridge's popover and ends with 0
  one_instance_e2e.py notray   BINARY   under Xvfb without a tray: the popover is a window that a
                                        close only minimizes, and SIGTERM still ends the bridge
  one_instance_e2e.py wayland  BINARY   on a Wayland compositor of its own (weston, headless), with Qt's
                                        Wayland platform: the tray app shows its windows and serves, a
                                        second launch brings it forward and ends with 0, SIGTERM ends it"""
import os, shutil, socket, subprocess, sys, tempfile, time

import dbus
import dbusmock
from dbusmock import DBusTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from headless_e2e import Output, environment, fail, free_port, guard_outside_hosts, start  # noqa: E402


def stop(process):
    process.terminate()
    if process.wait(timeout=15) != 0:
        fail(f"exit code {process.returncode}")


def answers_http(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
            s.sendall(b"GET /rest/ping.view?f=json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            return b"subsonic-response" in s.recv(65536)
    except OSError:
        return False


def bridges_running(binary, home):
    """The processes of this binary started with this home folder (other tests run beside)."""
    count = 0
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") != os.path.realpath(binary):
                    continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if f"HOME={home}".encode() in f.read().split(b"\0"):
                        count += 1
            except OSError:
                pass
    return count


def headless(binary):
    home = tempfile.mkdtemp()
    env = environment(home)
    first_port = free_port()
    first, _, output = start(binary, env, first_port, None)
    try:
        output.wait_for("Library:")
        settings = os.path.join(env["XDG_CONFIG_HOME"], "orvella-vividu", "settings.ini")
        with open(settings) as f:
            before = f.read()
        # The same user and settings from elsewhere (su, cron, ssh): another runtime folder, or none.
        other_runtime = dict(env, XDG_RUNTIME_DIR=tempfile.mkdtemp())
        no_runtime = {k: v for k, v in env.items() if k != "XDG_RUNTIME_DIR"}
        for label, elsewhere in (("another runtime folder", other_runtime), ("no runtime folder", no_runtime)):
            again = subprocess.run([binary, "--headless", "--port", str(free_port())], env=elsewhere,
                                   capture_output=True, text=True, timeout=30)
            if again.returncode == 0 or f"already running (process {first.pid})" not in again.stderr:
                fail(f"with {label}, a second bridge started: {again.returncode} {again.stderr}")
        # Starts that would change the running bridge's settings change nothing.
        library = tempfile.mkdtemp()
        for args in (["--headless", "--library", library], ["--library", library, "--connection"],
                     ["--password-store", "file"]):
            refused = subprocess.run([binary] + args, env=env, capture_output=True, text=True, timeout=30)
            if refused.returncode != 1 or "Nothing was changed" not in refused.stderr:
                fail(f"{args} while a bridge runs: {refused.returncode} {refused.stderr}")
        with open(settings) as f:
            if f.read() != before:
                fail("a refused start changed the settings")
        shown = subprocess.run([binary, "--connection"], env=no_runtime, capture_output=True, text=True, timeout=30)
        if f":{first_port}  \u00b7" not in shown.stdout:
            fail(f"--connection did not show the running bridge's port {first_port}: {shown.stdout}")
        began = time.time()
        second = subprocess.run([binary, "--headless", "--port", str(free_port())], env=env, capture_output=True,
                                text=True, timeout=30)
        if second.returncode == 0:
            fail("a second headless bridge exited with 0")
        if time.time() - began > 5:
            fail(f"the second bridge took {time.time() - began:.1f} s to give up")
        said = second.stdout + second.stderr
        if f"Orvella Vividu is already running (process {first.pid})." not in said:
            fail("the second bridge did not say which one runs: " + said)
        if first.poll() is not None:
            fail("the running bridge ended")
        # Another user's bridge is not this one: another runtime folder, another bridge.
        other = environment(tempfile.mkdtemp())
        third, _, third_output = start(binary, other, free_port(), None)
        third_output.wait_for("Library:")
        stop(third)
    finally:
        stop(first)
    print("headless: ok")


def port(binary):
    home = tempfile.mkdtemp()
    env = environment(home)
    occupant = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    occupant.bind(("0.0.0.0", 0))
    occupant.listen(1)
    held = occupant.getsockname()[1]
    process, _, output = start(binary, env, held, None)
    try:
        output.wait_for(f"Port {held} is in use by another program, \u201cpython3\u201d (process {os.getpid()}); "
                        "trying again every few seconds")
        if process.poll() is not None:
            fail("the bridge ended while the port was held")
        occupant.close()
        output.wait_for("Serving your Music library: ", 15)
        if not answers_http(held):
            fail("nothing answers on the port once it was free")
    finally:
        stop(process)
    print("port: ok")


WATCHER = "org.kde.StatusNotifierWatcher"


def viewable_windows(env):
    """The top-level windows on the display that are mapped and viewable."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True).stdout
    ids = [line.split()[0] for line in tree.splitlines() if line.strip().startswith("0x")]
    viewable = []
    for window in ids:
        info = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True).stdout
        if "Map State: IsViewable" in info:
            viewable.append(window)
    return viewable


DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                             "dev.kestrand.OrvellaVividu.desktop")


def check_window_identity(env, window):
    """What a desktop reads to tie a window to the menu entry and to show its icon: the WM_CLASS
    the entry's StartupWMClass names (GNOME), the desktop file name (KDE, and the Wayland app id
    Qt derives from the same name), and an icon of its own."""
    props = subprocess.run(["xprop", "-id", window, "WM_CLASS", "_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID",
                            "_NET_WM_ICON"], env=env, capture_output=True, text=True).stdout
    with open(DESKTOP_ENTRY) as f:
        wm_class = next(line.split("=", 1)[1].strip() for line in f if line.startswith("StartupWMClass="))
    if f'WM_CLASS(STRING) = "{wm_class}"' not in props:
        fail(f"the window's WM_CLASS is not the menu entry's StartupWMClass {wm_class!r}:\n{props}")
    if '"dev.kestrand.OrvellaVividu"' not in props:
        fail(f"the window names no desktop file dev.kestrand.OrvellaVividu:\n{props}")
    if "_NET_WM_ICON(CARDINAL) = " not in props:
        fail(f"the window has no icon of its own:\n{props}")


def wait_until(condition, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def check_tray_item(mock):
    """What a panel reads from the bridge's item over D-Bus: a tooltip with the state, and a menu
    with the commands that matter (some panels show only that)."""
    service = next(str(call[2][0]) for call in mock.GetCalls() if call[1] == "RegisterStatusNotifierItem")
    bus = DBusTestCase.get_dbus(False)
    if service.startswith("/"):
        raise AssertionError(service)
    item = bus.get_object(service, "/StatusNotifierItem")
    properties = dbus.Interface(item, "org.freedesktop.DBus.Properties")
    tooltip = properties.Get("org.kde.StatusNotifierItem", "ToolTip")
    said = " ".join(str(part) for part in (tooltip[2], tooltip[3]))
    if "Ready" not in said and "Not ready" not in said:
        fail(f"the tray item's tooltip gives no state: {said!r}")
    menu_path = properties.Get("org.kde.StatusNotifierItem", "Menu")
    layout = dbus.Interface(bus.get_object(service, menu_path), "com.canonical.dbusmenu").GetLayout(0, -1, [])
    labels = [str(child[1].get("label", "")) for child in layout[1][2]]
    for wanted in ("Open", "Show QR Code", "Refresh Library", "Choose Library\u2026", "Quit"):
        if wanted not in [label.replace("&", "") for label in labels]:
            fail(f"the tray item's menu lacks {wanted!r}: {labels}")


def desktop_session(env, helpers, tray=True):
    """A display of its own (Xvfb) and a session bus with a stand-in tray: a StatusNotifierWatcher
    with a host (none when `tray` is false). Sets DISPLAY and the bus in `env` and in this process;
    what it starts goes into `helpers` (stopped by the caller). Returns the tray's mock, which
    records the calls."""
    read_end, write_end = os.pipe()
    helpers.append(read_end)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    helpers.append(xvfb)
    os.close(write_end)
    # No reset when the last client leaves (-noreset): a helper that only looks at the display (the
    # accessibility bus launcher) would otherwise leave it resetting just as the bridge connects.
    # The pipe stays open while Xvfb runs: it may write to it again, and dies if it cannot.
    display = os.read(read_end, 16).decode().split()[0]
    env["DISPLAY"] = os.environ["DISPLAY"] = f":{display}"
    DBusTestCase.start_session_bus()
    env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
    if not tray:
        return None
    tray = DBusTestCase.spawn_server(WATCHER, "/StatusNotifierWatcher", WATCHER, stdout=subprocess.DEVNULL)
    helpers.append(tray)
    mock = dbus.Interface(DBusTestCase.get_dbus(False).get_object(WATCHER, "/StatusNotifierWatcher"),
                          dbusmock.MOCK_IFACE)
    mock.AddProperty(WATCHER, "IsStatusNotifierHostRegistered", True)
    mock.AddProperty(WATCHER, "ProtocolVersion", dbus.Int32(0))
    mock.AddProperty(WATCHER, "RegisteredStatusNotifierItems", dbus.Array([], signature="s"))
    mock.AddMethod(WATCHER, "RegisterStatusNotifierItem", "s", "", "")
    return mock


def stop_session(helpers):
    for helper in reversed(helpers):
        if isinstance(helper, int):
            os.close(helper)
        elif helper.poll() is None:
            helper.terminate()
            try:
                helper.wait(timeout=10)
            except subprocess.TimeoutExpired:
                helper.kill()
    if DBusTestCase.session_bus_pid:
        DBusTestCase.stop_dbus(DBusTestCase.session_bus_pid)


def desktop(binary):
    home = tempfile.mkdtemp()
    env = environment(home)
    with open(f"{home}/.config/orvella-vividu/settings.ini", "a") as f:
        f.write("setupGuideDismissed=true\n")  # the guide was finished: the popover is what shows
    guard_outside_hosts(env)
    helpers = []
    try:
        mock = desktop_session(env, helpers)

        first = subprocess.Popen([binary, "--port", str(free_port())], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT)
        helpers.append(first)
        printed = Output(first.stdout.fileno())
        if not wait_until(lambda: any(call[1] == "RegisterStatusNotifierItem" for call in mock.GetCalls()), 20):
            fail(f"the bridge never put its icon in the stand-in tray (calls: {mock.GetCalls()}, exit: {first.poll()}); it printed:\n" + printed.text)
        time.sleep(1)
        check_tray_item(mock)
        if viewable_windows(env):
            fail("a window shows before the second launch; the test cannot tell one appear")

        began = time.time()
        second = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=30)
        if second.returncode != 0:
            fail(f"the second launch exited with {second.returncode}: {second.stdout}{second.stderr}")
        if time.time() - began > 3:
            fail(f"the second launch took {time.time() - began:.1f} s")
        if first.poll() is not None:
            fail("the running bridge ended; it printed:\n" + printed.text)
        if bridges_running(binary, home) != 1:
            fail(f"{bridges_running(binary, home)} bridges run after the second launch")
        if not wait_until(lambda: viewable_windows(env), 5):
            fail("no window of the running bridge appeared; it printed:\n" + printed.text)
        for window in viewable_windows(env):
            check_window_identity(env, window)
        stop(first)
    finally:
        stop_session(helpers)
        shutil.rmtree(home, ignore_errors=True)
    print("desktop: ok")


def notray(binary):
    home = tempfile.mkdtemp()
    env = environment(home)
    with open(f"{home}/.config/orvella-vividu/settings.ini", "a") as f:
        f.write("setupGuideDismissed=true\n")  # the popover shows, as a window: there is no tray
    guard_outside_hosts(env)
    helpers = []
    try:
        desktop_session(env, helpers, tray=False)
        port = free_port()
        first = subprocess.Popen([binary, "--port", str(port)], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT)
        helpers.append(first)
        printed = Output(first.stdout.fileno())
        if not wait_until(lambda: answers_http(port) and viewable_windows(env), 20):
            fail("the bridge never showed its popover as a window and answered; it printed:\n" + printed.text)
        # A logout's SIGTERM: the window, which a close only minimizes, does not keep the bridge.
        first.terminate()
        try:
            code = first.wait(timeout=15)
        except subprocess.TimeoutExpired:
            fail("the bridge still runs 15 s after SIGTERM; it printed:\n" + printed.text)
        if code != 0:
            fail(f"exit code {code} after SIGTERM; it printed:\n" + printed.text)
    finally:
        stop_session(helpers)
        shutil.rmtree(home, ignore_errors=True)
    print("notray: ok")


def wayland(binary):
    home = tempfile.mkdtemp()
    env = environment(home)
    guard_outside_hosts(env)
    helpers = []
    try:
        DBusTestCase.start_session_bus()
        env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        socket_name = "wayland-orvella-test"
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={socket_name}", "--idle-time=0",
                                   "--width=1280", "--height=800"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        helpers.append(weston)
        if not wait_until(lambda: os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], socket_name)), 20):
            fail("weston never made its Wayland socket")
        # WAYLAND_DEBUG: the client's requests, printed, tell which windows it made and their app id.
        env.update(WAYLAND_DISPLAY=socket_name, XDG_SESSION_TYPE="wayland", QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client")
        if "ASAN_OPTIONS" in env:
            # Qt's Wayland platform loads the graphics drivers (EGL), which leak and are unloaded
            # before LeakSanitizer can name them; the bridge's own code is leak-checked in the X11
            # cases, which run the same code but for the platform.
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        port = free_port()
        first = subprocess.Popen([binary, "--port", str(port)], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        helpers.append(first)
        printed = Output(first.stdout.fileno())
        if not wait_until(lambda: answers_http(port), 20):
            fail(f"the tray app never served on Wayland (exit: {first.poll()}); it printed:\n" + printed.text)
        second = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=30)
        if second.returncode != 0:
            fail(f"the second launch exited with {second.returncode}: {second.stdout}{second.stderr}")
        if first.poll() is not None or not answers_http(port):
            fail("the running bridge stopped serving after the second launch; it printed:\n" + printed.text)
        for broken in ("Could not load the Qt platform plugin", "Wayland connection broke", "protocol error"):
            if broken in printed.text:
                fail(f"Qt's Wayland platform failed ({broken!r}); it printed:\n" + printed.text)
        # Without a tray: the popover as a window of its own, and the guide; both the menu entry's.
        for request in ('set_app_id("dev.kestrand.OrvellaVividu")', 'set_title("Orvella Vividu")',
                        'set_title("Welcome to Orvella Vividu")'):
            if request not in printed.text:
                fail(f"the tray app made no Wayland window with {request}")
        stop(first)
    finally:
        stop_session(helpers)
        shutil.rmtree(home, ignore_errors=True)
    print("wayland: ok")


if __name__ == "__main__":
    {"headless": headless, "port": port, "desktop": desktop, "notray": notray, "wayland": wayland}[sys.argv[1]](sys.argv[2])
