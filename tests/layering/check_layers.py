"""Fails when a project include points up or sideways in the layer order: a folder under src/ may
include its own headers and those of folders in lower layers only; tools/ and bench/ stand above
every layer and may include any. Files in subfolders count for the folder they are under, and an
include is seen in both forms, "layer/Name.h" and <layer/Name.h>. A folder with wings (WINGS) has
an order of its own: a file of one wing includes its own wing's headers and those of lower wings
only, and every file of such a folder lies in one of its wings (or, in a folder of ROOTED, at its
root, above every wing). A folder of ONLY includes no layer but those it names.
Usage: check_layers.py ROOT                 checks ROOT/src, ROOT/tools and ROOT/bench
       check_layers.py --planted ROOT       copies the tree and plants one wrong-way include for
                                            each form the checker must see (a plain one, one in a
                                            subfolder, one with angle brackets, one in tools/
                                            naming no folder of the layer order, one up and one
                                            sideways between wings, one outside every wing);
                                            passes only if every one is caught"""
import os, re, shutil, subprocess, sys, tempfile

# Lowest first; folders on one line are one layer and do not include each other.
LAYERS = [
    ["base"],                          # settings, log, clock, XDG folders
    ["host"],                          # facts of this computer: LAN address, firewall
    ["library", "config", "activity"],
    ["pairing", "announce", "convert"],
    ["server"],
    ["core"],                          # the bridge's state, composed from everything below
    ["present"],                       # view models, no widgets
    ["shell"],                         # widgets
    ["app"],                           # the program
]
# The wings of a folder, lowest first, in the same form: how a library is read, from the snapshot
# it makes up to the load that chooses a source and the watch that starts a load again.
WINGS = {
    "library": [
        ["converted", "art"],          # the converted copies' cache; albums' covers
        ["snapshot"],                  # the snapshot, its tracks, the rules and the builder
        ["sources"],                   # one reader per kind of library
        ["load"],                      # the choice of source and the load
        ["watch"],                     # changes on disk
    ],
    "library/sources": [
        ["files"],                     # what the readers share: mapped files, XML pieces
        ["playlists"],                 # playlist files: M3U, XSPF, PLS
        ["*"],                         # one reader per kind (plist, rhythmbox, playerdb, folder, ...)
    ],
    # The server, from the wire up: HTTP knows no Subsonic and no library, media a song's or a
    # cover's bytes and no client format, subsonic the API; the server at the root wires them.
    "server": [
        ["http"],                      # listening, connections, file work, framing, ranges
        ["media"],                     # the bytes of songs and covers, raw or copied
        ["subsonic"],                  # the route table, the calls, the answers, the dialect
    ],
}
# Folders whose own files (beside the wings) stand above every wing: they wire the wings together.
ROOTED = {"server"}
# Folders that may include only these layers (and their own): the widgets see the bridge only
# through the view models' door.
ONLY = {"shell": {"present", "base"}}
WING_RANK = {folder: {wing: rank for rank, wings in enumerate(order) for wing in wings}
             for folder, order in WINGS.items()}


def wing_rank(folder, wing):
    """The rank of `wing` among the wings of `folder`; "*" stands for any folder the list does not name."""
    ranks = WING_RANK[folder]
    return ranks.get(wing, ranks.get("*"))
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
TOP = len(LAYERS)  # tools/ and bench/: above the program's own layers
# A project include: "folder/..." or <folder/...>; system headers (<QString>, <sys/stat.h>) name
# no folder of the layer order and are told apart below.
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">/]+)/[^">]+[">]', re.M)
SYSTEM = re.compile(r'^(sys|linux|netinet|arpa|net|openssl|gtest|gmock|libxml|taglib|bits|Qt\w*|glib|gio|libsecret|asm|xcb)$')


def sources(root, top):
    for folder, _, names in os.walk(top):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(folder, name)


def wing_placement(folders):
    """Why a file in these folders (under src/) lies outside the wings of a folder above it, or None."""
    for depth in range(1, len(folders) + 1):
        folder = "/".join(folders[:depth])
        if folder not in WINGS:
            continue
        if depth == len(folders):
            return None if folder in ROOTED else f"lies in {folder}/ outside its wings"
        if wing_rank(folder, folders[depth]) is None:
            return f"lies in {folder}/{folders[depth]}/, which is no wing of {folder}/"
    return None


def wing_order(folders, target):
    """Why an include of `target` (its folders) from a file in `folders` breaks a wing order, or None."""
    common = 0
    while common < min(len(folders), len(target)) and folders[common] == target[common]:
        common += 1
    folder = "/".join(target[:common])
    if folder not in WINGS or common == len(folders):
        return None
    if common == len(target):
        if folder in ROOTED:
            return f"{folder}/: up from wing {folders[common]}/ to the files that wire the wings"
        return f"{folder}/, outside its wings"
    mine, theirs = wing_rank(folder, folders[common]), wing_rank(folder, target[common])
    if mine is None or theirs is None or theirs < mine:
        return None  # a file outside the wings is reported by wing_placement
    direction = "sideways" if theirs == mine else "up"
    return f"{folder}/{target[common]}/: {direction} from wing {folders[common]}/"


def check(root):
    wrong, checked = [], 0
    src = os.path.join(root, "src")
    places = []
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        if folder not in RANK:
            wrong.append(f"{folder}/: a folder with no place in the layer order")
            continue
        places.append((folder, RANK[folder], path, src))
    for extra in ("tools", "bench"):
        if os.path.isdir(os.path.join(root, extra)):
            places.append((extra, TOP, os.path.join(root, extra), root))
    for folder, rank, path, base in places:
        for file in sources(root, path):
            name = os.path.relpath(file, base)
            with open(file, encoding="utf-8") as f:
                text = f.read()
            folders = name.split(os.sep)[:-1] if base == src else []
            if (placement := wing_placement(folders)):
                wrong.append(f"{name} {placement}")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                angled = match.group(0).rstrip().endswith(">")
                if angled and target not in RANK and SYSTEM.match(target):
                    continue  # a system or library header
                checked += 1
                if target == folder:
                    path_folders = match.group(0).split(match.group(1) + "/", 1)[1].split("/")[:-1]
                    if folders and (said := wing_order(folders, [target] + path_folders)):
                        wrong.append(f"{name} includes {said}")
                    continue
                if target not in RANK:
                    wrong.append(f"{name} includes {target}/, which is no folder of the layer order")
                elif folder in ONLY and target not in ONLY[folder]:
                    wrong.append(f"{name} includes {target}/: {folder}/ sees only " + ", ".join(sorted(ONLY[folder])))
                elif RANK[target] >= rank:
                    direction = "sideways" if RANK[target] == rank else "up"
                    wrong.append(f"{name} includes {target}/: {direction} from layer {rank} to layer {RANK[target]}")
    return wrong, checked


if sys.argv[1] == "--planted":
    plants = [  # file to append to, include to plant, what the checker must say
        ("src/base/SettingsStore.h", '#include "server/VividuServer.h"', "base/SettingsStore.h includes server/: up"),
        ("src/library/planted/Deep.h", '#include "core/AppState.h"', "library/planted/Deep.h includes core/: up"),
        ("src/config/ConnectionInfo.h", "#include <core/AppState.h>", "config/ConnectionInfo.h includes core/: up"),
        ("tools/Planted.cpp", '#include "nowhere/Thing.h"', "Planted.cpp includes nowhere/, which is no folder"),
        ("src/library/snapshot/Planted.h", '#include "library/load/LibraryLoad.h"',
         "library/snapshot/Planted.h includes library/load/: up from wing snapshot/"),
        ("src/library/sources/plist/Planted.h", '#include <library/sources/folder/MusicFolderReader.h>',
         "library/sources/plist/Planted.h includes library/sources/folder/: sideways from wing plist/"),
        ("src/library/Planted.h", '#include "base/Clock.h"', "library/Planted.h lies in library/ outside its wings"),
        ("src/server/http/Planted.h", '#include "server/media/MediaStreamer.h"',
         "server/http/Planted.h includes server/media/: up from wing http/"),
        ("src/server/subsonic/Planted.h", '#include "server/Router.h"',
         "server/subsonic/Planted.h includes server/: up from wing subsonic/"),
        ("src/shell/Planted.h", '#include "library/load/LibraryKind.h"',
         "shell/Planted.h includes library/: shell/ sees only"),
    ]
    failures = 0
    for file, include, said in plants:
        with tempfile.TemporaryDirectory() as copy:
            for part in ("src", "tools", "bench"):
                if os.path.isdir(os.path.join(sys.argv[2], part)):
                    shutil.copytree(os.path.join(sys.argv[2], part), os.path.join(copy, part))
            target = os.path.join(copy, file)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "a") as f:
                f.write("\n" + include + "\n")
            result = subprocess.run([sys.executable, __file__, copy], capture_output=True, text=True)
            caught = result.returncode != 0 and said in result.stdout
            print(f"{include} in {file} was " + ("caught" if caught else "NOT caught"))
            failures += not caught
    sys.exit(1 if failures else 0)

wrong, checked = check(sys.argv[1])
for line in wrong:
    print("wrong-way include: " + line)
print(f"{checked} includes checked, {len(wrong)} against the layer order")
sys.exit(1 if wrong or checked == 0 else 0)
