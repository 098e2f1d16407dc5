"""Fails when a project include points up or sideways in the layer order: a folder under src/ may
include its own headers and those of folders in lower layers only; tools/ and bench/ stand above
every layer and may include any. Files in subfolders count for the folder they are under, and an
include is seen in both forms, "layer/Name.h" and <layer/Name.h>.
Usage: check_layers.py ROOT                 checks ROOT/src, ROOT/tools and ROOT/bench
       check_layers.py --planted ROOT       copies the tree and plants one wrong-way include for
                                            each form the checker must see (a plain one, one in a
                                            subfolder, one with angle brackets, one in tools/
                                            naming no folder of the layer order); passes only if
                                            every one is caught"""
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
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
TOP = len(LAYERS)  # tools/ and bench/: above the program's own layers
# A project include: "folder/..." or <folder/...>; system headers (<QString>, <sys/stat.h>) name
# no folder of the layer order and are told apart below.
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">/]+)/[^">]+[">]', re.M)
SYSTEM = re.compile(r'^(sys|linux|netinet|arpa|net|openssl|gtest|gmock|libxml|taglib|bits|Qt\w*|glib|gio|libsecret|asm)$')


def sources(root, top):
    for folder, _, names in os.walk(top):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(folder, name)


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
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                angled = match.group(0).rstrip().endswith(">")
                if angled and target not in RANK and SYSTEM.match(target):
                    continue  # a system or library header
                checked += 1
                if target == folder:
                    continue
                if target not in RANK:
                    wrong.append(f"{name} includes {target}/, which is no folder of the layer order")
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
