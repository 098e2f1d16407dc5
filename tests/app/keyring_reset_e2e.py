"""Keyrings reset while the password was kept in one: run inside with-secret-service (a private
D-Bus session with gnome-keyring and a login keyring whose password is "test-login"), with the same
home for the bus's keyring daemon and the bridge.
  keyring_reset_e2e.py BINARY DEMO_TOOL"""
import os, shutil, signal, stat, subprocess, sys, time

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import headless_e2e as e2e  # noqa: E402

SERVICE = "dev.kestrand.orvella-bridge"


def daemon_pid():
    bus = dbus.SessionBus()
    dbus_object = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    return int(dbus.Interface(dbus_object, "org.freedesktop.DBus").GetConnectionUnixProcessID("org.freedesktop.secrets"))


def restart_daemon(login_password):
    """Stops the keyring daemon of this bus and starts another, with a login keyring made from
    `login_password`, or with none at all."""
    try:
        os.kill(daemon_pid(), signal.SIGTERM)
    except dbus.DBusException:
        pass  # none runs
    args = ["gnome-keyring-daemon", "--replace", "--components=secrets", "--foreground"]
    if login_password is not None:
        args.insert(1, "--unlock")
    daemon = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if login_password is not None:
        daemon.stdin.write(login_password.encode())
    daemon.stdin.close()
    deadline = time.time() + 10
    while True:
        try:
            if daemon_pid() == daemon.pid:
                return daemon
        except dbus.DBusException:
            pass
        if time.time() > deadline:
            e2e.fail("the keyring daemon did not come back on the bus")
        time.sleep(0.05)


def in_keyring(env):
    return subprocess.run(["secret-tool", "lookup", "service", SERVICE, "account", "quillmore"],
                          capture_output=True, text=True, env=env).stdout


def main():
    binary, tool = sys.argv[1:3]
    home = os.environ["HOME"]
    env = dict(e2e.environment(home), DBUS_SESSION_BUS_ADDRESS=os.environ["DBUS_SESSION_BUS_ADDRESS"],
               XDG_RUNTIME_DIR=os.environ["XDG_RUNTIME_DIR"])
    port = e2e.free_port()
    library = e2e.demo(tool, home)
    file_item = f"{home}/.local/share/orvella-vividu/secrets/{SERVICE}@quillmore"

    # A first start keeps the password in the unlocked login keyring.
    first = e2e.connection(binary, env, port)[2]
    if in_keyring(env) != first or os.path.exists(file_item):
        e2e.fail("the first password is not in the login keyring alone")

    # The keyrings are removed and the daemon comes back with none: nothing can be stored there.
    shutil.rmtree(f"{home}/.local/share/keyrings")
    daemon = restart_daemon(None)
    try:
        runs = []
        for _ in range(3):
            result = subprocess.run([binary, "--connection", "--port", str(port)], env=env, capture_output=True,
                                    text=True, timeout=30)
            if result.returncode != 0:
                e2e.fail(f"--connection: {result.returncode} {result.stderr}")
            runs.append((result.stdout.split("\n")[0].split("\u00b7")[2].strip(), result.stderr))
        passwords = {password for password, _ in runs}
        if len(passwords) != 1 or first in passwords:
            e2e.fail(f"--connection three times gave {len(passwords)} passwords (the old one: {first in passwords})")
        password = passwords.pop()
        if not os.path.exists(file_item) or stat.S_IMODE(os.stat(file_item).st_mode) != 0o600:
            e2e.fail("the new password is not in a 0600 file")
        if open(file_item).read() != password:
            e2e.fail("the file holds another password than the one handed out")
        told = runs[0][1]
        for words in ("The desktop keyring cannot store the password (", f"it is kept in a private file: {file_item}",
                      "watches paired before must pair again"):
            if words not in told:
                e2e.fail(f"the first run did not say {words!r}: {told}")
        if runs[1][1] or runs[2][1]:
            e2e.fail("the later runs repeated the notice: " + runs[1][1] + runs[2][1])

        process, _, output = e2e.start(binary, env, port, library)
        try:
            output.wait_for("Ready for Orvella to connect")
            output.wait_for("Password kept in the private file store")
            if e2e.connection(binary, env, port)[2] != password:
                e2e.fail("the headless start and --connection disagree")
            if "Keychain" in output.text or "Secret Service (desktop keyring)" in output.text:
                e2e.fail("the output names a store that does not hold the password:\n" + output.text)
        finally:
            process.send_signal(signal.SIGTERM)
            if process.wait(timeout=10) != 0:
                e2e.fail(f"exit code {process.returncode}")

        # A login keyring again: the same password moves back into it.
        daemon.terminate()
        daemon.wait(timeout=10)
        daemon = restart_daemon("test-login")
        result = subprocess.run([binary, "--password-store", "secret-service"], env=env, capture_output=True,
                                text=True, timeout=30)
        if result.returncode != 0 or "desktop keyring" not in result.stdout:
            e2e.fail(f"--password-store secret-service: {result.returncode} {result.stdout} {result.stderr}")
        if in_keyring(env) != password or os.path.exists(file_item):
            e2e.fail("the password did not move back into the keyring alone")
        if e2e.connection(binary, env, port)[2] != password:
            e2e.fail("the password changed on the way back")
    finally:
        daemon.terminate()
        daemon.wait(timeout=10)
    print("keyring reset: ok")


if __name__ == "__main__":
    main()
