"""The popover and the setup guide as a screen reader meets them: the real program under Xvfb, with
a session bus, a stand-in tray and the accessibility bus of at-spi2-core, read through pyatspi.
Every node a user can act on has a name and a role, and Show QR Code works from the keyboard alone.
  accessibility_bus_e2e.py BINARY"""
import os, shutil, subprocess, sys, tempfile, time
import dbus
from dbusmock import DBusTestCase
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from headless_e2e import Output, environment, fail, free_port, guard_outside_hosts  # noqa: E402
from one_instance_e2e import desktop_session, stop_session, wait_until  # noqa: E402

# The roles a user acts on: each needs a name a screen reader can say.
ACTIONABLE = {"push button", "toggle button", "check box", "radio button", "link", "menu item", "combo box",
              "text", "password text", "spin button", "slider", "page tab"}


def nodes(accessible, depth=0):
    """Every node under `accessible` that shows, with its depth."""
    import pyatspi
    yield accessible, depth
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None and child.getState().contains(pyatspi.STATE_SHOWING):
            yield from nodes(child, depth + 1)


def application(name, seconds):
    import pyatspi
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        found[:] = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)
                    if desktop.getChildAtIndex(i) is not None and desktop.getChildAtIndex(i).name == name]
        return found
    wait_until(look, seconds)
    return found[0] if found else None


def window_titled(app, title):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == title:
            return window
    return None


def unnamed_controls(window):
    """The actionable nodes of `window` that a screen reader could not name."""
    return [f"{'  ' * depth}{node.getRoleName()}" for node, depth in nodes(window)
            if node.getRoleName() in ACTIONABLE and not node.name.strip()]


def describe(window):
    return "\n".join(f"{'  ' * depth}{node.getRoleName()} {node.name!r} {node.description!r}"
                     for node, depth in nodes(window))


def focused(window):
    import pyatspi
    for node, _ in nodes(window):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def check_names(where, window):
    unnamed = unnamed_controls(window)
    if unnamed:
        fail(f"{where} has controls without a name:\n" + "\n".join(unnamed) + "\nin\n" + describe(window))
    if not any(node.getRoleName() in ACTIONABLE for node, _ in nodes(window)):
        fail(f"{where} shows nothing to act on:\n" + describe(window))


def top_of(node):
    """The window `node` is in."""
    while node.parent is not None and node.parent.getRoleName() != "application":
        node = node.parent
    return node


class FocusEvents:
    """The nodes that take the focus, in turn, as a screen reader hears of them."""

    def __init__(self):
        import pyatspi
        self.seen = []
        self.listener = lambda event: event.detail1 and self.seen.append(event.source)
        pyatspi.Registry.registerEventListener(self.listener, "object:state-changed:focused")

    def next(self, seconds):
        from gi.repository import GLib
        deadline = time.time() + seconds
        while not self.seen and time.time() < deadline:
            GLib.MainContext.default().iteration(False)
            time.sleep(0.02)
        return self.seen.pop(0) if self.seen else None

    def last(self, seconds):
        """The node focused once the focus has settled."""
        node = self.next(seconds)
        while (later := self.next(0.3)) is not None:
            node = later
        return node


KEYSYMS = {"Tab": 0xFF09, "space": 0x20, "Escape": 0xFF1B}


def press(keysym):
    import pyatspi
    pyatspi.Registry.generateKeyboardEvent(KEYSYMS[keysym], None, pyatspi.KEY_SYM)
    time.sleep(0.3)


def main(binary):
    home = tempfile.mkdtemp()
    env = environment(home)
    os.makedirs(f"{home}/Music", exist_ok=True)
    guard_outside_hosts(env)
    helpers = []
    try:
        mock = desktop_session(env, helpers)
        # The accessibility bus, as a desktop session starts it.
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        helpers.append(launcher)
        session = DBusTestCase.get_dbus(False)
        if not wait_until(lambda: session.name_has_owner("org.a11y.Bus"), 10):
            fail("at-spi-bus-launcher never took its name on the session bus")

        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        bridge = subprocess.Popen([binary, "--port", str(free_port())], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
        helpers.append(bridge)
        printed = Output(bridge.stdout.fileno())
        app = application("Orvella Vividu", 20)
        if app is None:
            fail("the bridge never appeared on the accessibility bus; it printed:\n" + printed.text)
        time.sleep(1)  # the guide laid out
        guide = window_titled(app, "Welcome to Orvella Vividu")
        if guide is None:
            fail("the setup guide is not among the bridge's windows:\n" + describe(app))
        check_names("the setup guide", guide)

        # The popover, opened by a click on the tray icon as the panel sends it: a screen reader
        # meets it through the focus it takes, and finds it among the application's windows.
        focus = FocusEvents()
        service = next(str(call[2][0]) for call in mock.GetCalls() if call[1] == "RegisterStatusNotifierItem")
        item = dbus.Interface(session.get_object(service, "/StatusNotifierItem"), "org.kde.StatusNotifierItem")
        item.Activate(dbus.Int32(600), dbus.Int32(10))
        import pyatspi
        first = focus.next(10)
        if first is None:
            fail("nothing in the popover took the focus when it opened")
        popover = top_of(first)
        if popover.getRoleName() != "frame" or popover.name != "Orvella Vividu":
            fail(f"the popover is told as {popover.getRoleName()} {popover.name!r}")
        if not wait_until(lambda: window_titled(app, "Orvella Vividu") is not None, 5):
            fail("the open popover is not among the application's windows:\n" + describe(app))
        check_names("the popover", popover)

        # Show QR Code from the keyboard alone: Tab to it, Space.
        node = first
        for _ in range(12):
            if node.name == "Show QR Code":
                break
            press("Tab")
            node = focus.last(3)
            if node is None:
                fail("Tab moved the focus nowhere:\n" + describe(popover))
        else:
            fail("Tab never reached Show QR Code:\n" + describe(popover))
        if any(n.name == "Pairing QR code" for n, _ in nodes(popover)):
            fail("the QR code shows before it was asked for")
        press("space")
        if not wait_until(lambda: any(n.name == "Pairing QR code" and
                                      "quillmore" in n.description for n, _ in nodes(popover)), 5):
            fail("Space on Show QR Code showed no QR code that says its content:\n" + describe(popover))
        if not any(n.name == "Hide QR Code" for n, _ in nodes(popover)):
            fail("the button does not say it hides the code now:\n" + describe(popover))

        # Tab visits every control once, top to bottom, and comes back round.
        order = [node.name]
        for _ in range(10):
            press("Tab")
            reached = focus.last(3)
            if reached is None or reached.name == order[0]:
                break
            order.append(reached.name)
        shown = [n.name for n, _ in nodes(popover) if n.getRoleName() in ACTIONABLE]
        if order != shown:
            fail(f"Tab goes {order}; the popover shows {shown}")

        press("Escape")
        if not wait_until(lambda: not popover.getState().contains(pyatspi.STATE_SHOWING), 5):
            fail("Escape did not close the popover")
    finally:
        stop_session(helpers)
        shutil.rmtree(home, ignore_errors=True)
    print("accessibility bus: ok")


main(sys.argv[1])
