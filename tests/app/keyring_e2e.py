"""A locked keyring at start is waited for: run inside with-secret-service (a private D-Bus session
with gnome-keyring, whose login password is "test-login").
  keyring_e2e.py BINARY DEMO_TOOL"""
import hashlib, json, os, signal, subprocess, sys, time

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import headless_e2e as e2e  # noqa: E402


def keyring():
    bus = dbus.SessionBus()
    service = bus.get_object("org.freedesktop.secrets", "/org/freedesktop/secrets")
    return bus, service, dbus.Interface(service, "org.freedesktop.Secret.Service")


def set_locked(locked):
    bus, service, secrets = keyring()
    login = secrets.ReadAlias("default")
    if locked:
        secrets.Lock([login])
    else:
        # gnome-keyring's own interface unlocks with the password, as a login would, without a prompt.
        _, session = secrets.OpenSession("plain", dbus.String("", variant_level=1))
        dbus.Interface(service, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface").UnlockWithMasterPassword(
            login, dbus.Struct((session, dbus.ByteArray(b""), dbus.ByteArray(b"test-login"), "text/plain"),
                               signature="oayays"))
    properties = dbus.Interface(bus.get_object("org.freedesktop.secrets", login), "org.freedesktop.DBus.Properties")
    if bool(properties.Get("org.freedesktop.Secret.Collection", "Locked")) != locked:
        e2e.fail("the keyring did not change its lock")


def ping(port, password):
    token = hashlib.md5((password + "s1").encode()).hexdigest()
    out = subprocess.run(["curl", "-s", f"http://127.0.0.1:{port}/rest/ping.view?u=quillmore&t={token}&s=s1"],
                         capture_output=True, text=True).stdout
    return json.loads(out)["subsonic-response"]


def main():
    binary, tool = sys.argv[1:3]
    home = os.environ["HOME"]
    env = dict(e2e.environment(home), DBUS_SESSION_BUS_ADDRESS=os.environ["DBUS_SESSION_BUS_ADDRESS"],
               XDG_RUNTIME_DIR=os.environ["XDG_RUNTIME_DIR"])
    port = e2e.free_port()
    library = e2e.demo(tool, home)
    file_item = f"{home}/.local/share/orvella-vividu/secrets/dev.kestrand.orvella-bridge@quillmore"

    # First launch: the password goes to the keyring.
    process, _, output = e2e.start(binary, env, port, library)
    output.wait_for("Ready for Orvella to connect")
    _, _, password = e2e.connection(binary, env, port)
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=10)

    # Locked before the next start, as at boot before anyone logs in.
    set_locked(True)
    process, _, output = e2e.start(binary, env, port, library)
    try:
        output.wait_for("Not ready: no password for the watch")
        output.wait_for("locked")
        if os.path.exists(file_item):
            e2e.fail("a second password was made in the file store")
        if ping(port, password).get("error", {}).get("code") != 40:
            e2e.fail("the old token was taken while the keyring is locked")
        # Unlocked: the same token works within seconds, without a restart.
        set_locked(False)
        deadline = time.time() + 10
        while ping(port, password).get("status") != "ok":
            if time.time() > deadline:
                e2e.fail("the password was not taken up after the unlock:\n" + output.text)
            time.sleep(0.2)
        output.wait_for("The password can be read now")
        if password in output.text:
            e2e.fail("the password reached the output")
    finally:
        process.send_signal(signal.SIGTERM)
        if process.wait(timeout=10) != 0:
            e2e.fail(f"exit code {process.returncode}")
    # Moved to the file store and back: the same ten characters, in exactly one store each time.
    def in_keyring():
        return subprocess.run(["secret-tool", "lookup", "service", "dev.kestrand.orvella-bridge", "account",
                               "quillmore"], capture_output=True, text=True, env=env).stdout
    for store in ("file", "secret-service", "file"):
        result = subprocess.run([binary, "--password-store", store], env=env, capture_output=True, text=True,
                                timeout=30)
        if result.returncode != 0 or password in result.stdout + result.stderr:
            e2e.fail(f"--password-store {store}: {result.returncode} {result.stderr}")
        in_file = open(file_item).read() if os.path.exists(file_item) else ""
        held = (in_keyring(), in_file)
        if held != ((password, "") if store == "secret-service" else ("", password)):
            e2e.fail(f"after --password-store {store}: keyring {bool(held[0])}, file {bool(held[1])}")
        if e2e.connection(binary, env, port)[2] != password:
            e2e.fail(f"after --password-store {store} the password changed")
    print("keyring: ok")


if __name__ == "__main__":
    main()
