"""Builds the Debian package with scripts/package and checks it as Debian would: lintian, the
AppStream and desktop validators, the man page, the files it holds, and the program it carries,
run from the unpacked package with this machine's libraries.
  package_test.py SOURCE_FOLDER PROJECT_VERSION"""
import gzip, os, re, subprocess, sys, tempfile

root, version = sys.argv[1:3]


def fail(message):
    print("FAILED: " + message, flush=True)
    sys.exit(1)


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


built = run(f"{root}/scripts/package")
if built.returncode != 0:
    fail("scripts/package: " + built.stdout + built.stderr)
deb = built.stdout.strip().splitlines()[-1]
arch = run("dpkg", "--print-architecture").stdout.strip()
if os.path.basename(deb) != f"orvella-vividu_{version}_{arch}.deb":
    fail(f"package file {deb}")

# lintian: no errors (warnings and notes are printed for the record).
lint = run("lintian", "--fail-on", "error", "--no-tag-display-limit", deb)
print(lint.stdout, end="")
if lint.returncode != 0:
    fail("lintian reports errors:\n" + lint.stdout + lint.stderr)

# Every piece a user expects.
listing = run("dpkg-deb", "-c", deb).stdout
files = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
expected = ["/usr/bin/orvella-vividu",
            "/usr/share/applications/dev.kestrand.OrvellaVividu.desktop",
            "/usr/share/metainfo/dev.kestrand.OrvellaVividu.metainfo.xml",
            "/usr/share/icons/hicolor/scalable/apps/orvella-vividu.svg",
            "/usr/lib/systemd/user/orvella-vividu.service",
            "/usr/share/man/man1/orvella-vividu.1.gz",
            "/usr/share/doc/orvella-vividu/README.md",
            "/usr/share/doc/orvella-vividu/copyright",
            "/usr/share/doc/orvella-vividu/changelog.gz"]
expected += [f"/usr/share/icons/hicolor/{n}x{n}/apps/orvella-vividu.png" for n in (16, 24, 32, 48, 64, 128, 256)]
missing = [path for path in expected if path not in files]
if missing:
    fail(f"missing from the package: {missing}\n{listing}")

unpacked = tempfile.mkdtemp()
subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
share = f"{unpacked}/usr/share"
# The README users get: how to start it and where things are, not the developers' build steps or
# pictures the package does not ship.
readme = open(f"{share}/doc/orvella-vividu/README.md").read()
if "./scripts" in readme or "docs/screenshots" in readme or "systemctl --user enable" not in readme:
    fail("the packaged README is not the one for users")
for command in (["appstreamcli", "validate", "--no-net", f"{share}/metainfo/dev.kestrand.OrvellaVividu.metainfo.xml"],
                ["desktop-file-validate", f"{share}/applications/dev.kestrand.OrvellaVividu.desktop"]):
    result = run(*command)
    if result.returncode != 0:
        fail(" ".join(command[:2]) + ": " + result.stdout + result.stderr)
metainfo = open(f"{share}/metainfo/dev.kestrand.OrvellaVividu.metainfo.xml").read()
if f'<release version="{version}" date="' not in metainfo or len(re.findall(r"<screenshot[ >]", metainfo)) != 2:
    fail("metainfo: release or screenshots:\n" + metainfo)

# The program from the package, with this machine's libraries.
program = f"{unpacked}/usr/bin/orvella-vividu"
shown = run(program, "--version", env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
if shown.returncode != 0 or shown.stdout.strip() != f"orvella-vividu {version}":
    fail(f"--version: {shown.returncode} {shown.stdout!r} {shown.stderr!r}")
usage = run(program, "--help")
if usage.returncode != 0:
    fail(f"--help: {usage.returncode} {usage.stderr!r}")
options = sorted(set(re.findall(r"^\s+(--[a-z-]+)", usage.stdout, re.M)))
# apt brings new versions of a packaged bridge: it carries no update feed of its own.
if b"orvella/linux/update.json" in open(program, "rb").read():
    fail("the packaged program looks for updates itself")

# The man page renders, and names every option the program has.
page = run("man", "-l", f"{share}/man/man1/orvella-vividu.1.gz", env=dict(os.environ, MANWIDTH="100"))
if page.returncode != 0 or not all(section in page.stdout for section in ("SYNOPSIS", "OPTIONS", "SETTINGS", "FILES")):
    fail(f"man -l: {page.returncode} {page.stderr}\n{page.stdout}")
source = gzip.decompress(open(f"{share}/man/man1/orvella-vividu.1.gz", "rb").read()).decode().replace("\\-", "-")
absent = [option for option in options if option not in source]
if len(options) < 8 or absent:
    fail(f"options {options}; not in the man page: {absent}")
for key in ("libraryPath", "watchLibrary", "convertCacheLimit", "settings.ini", "music-folder.cache"):
    if key not in source:
        fail(f"the man page does not name {key}")

# apt installs what Depends names: every library the program loads must come from a package there.
depends = run("dpkg-deb", "-f", deb, "Depends").stdout
named = {re.split(r"[\s(:]", alternative.strip())[0] for part in depends.split(",") for alternative in part.split("|")}
libraries = re.findall(r"=> (/\S+)", run("ldd", program).stdout)
owners = {}
for library in libraries:
    real = os.path.realpath(library)
    for candidate in (library, real, real.replace("/usr/lib/", "/lib/"), real.replace("/lib/", "/usr/lib/", 1)):
        found = run("dpkg", "-S", candidate)
        if found.returncode == 0:
            owners[library] = found.stdout.split(":")[0]
            break
    else:
        fail(f"no package owns {library}")
# Every one must come with what Depends names, as apt resolves it.
closure = run("apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
              "--no-breaks", "--no-replaces", "--no-enhances", *sorted(named)).stdout
pulled = {line.strip() for line in closure.splitlines() if not line.startswith(" ")}
unreached = sorted({owner.split(":")[0] for owner in owners.values()} - pulled)
if unreached:
    fail(f"apt would not install {unreached}, which the program loads (Depends: {depends.strip()})")
for runtime in ("ffmpeg", "xdg-utils"):
    if runtime not in named:
        fail(f"Depends lacks {runtime}")
print(f"package: ok ({os.path.basename(deb)}, {len(libraries)} libraries from {len(set(owners.values()))} packages, "
      f"all pulled in by Depends)")
