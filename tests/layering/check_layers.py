"""Fails when a project include under src/ points up or sideways in the layer order: a folder
may include its own headers and those of folders in lower layers only.
Usage: check_layers.py SRC_FOLDER
       check_layers.py --planted SRC_FOLDER   copies the tree, plants a wrong-way include in its
                                              lowest folder and passes only if that is caught"""
import os, re, shutil, subprocess, sys, tempfile

# Lowest first; folders on one line are one layer and do not include each other.
LAYERS = [
    ["base"],                          # settings, log, clock
    ["library", "config", "activity"],
    ["pairing", "announce", "convert"],
    ["server"],
    ["core"],                          # the bridge's state, composed from everything below
    ["present"],                       # view models, no widgets
    ["shell"],                         # widgets
    ["app"],                           # the program
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)

if sys.argv[1] == "--planted":
    with tempfile.TemporaryDirectory() as copy:
        shutil.copytree(sys.argv[2], f"{copy}/src")
        with open(f"{copy}/src/base/SettingsStore.h", "a") as f:
            f.write('\n#include "server/VividuServer.h"\n')
        result = subprocess.run([sys.executable, __file__, f"{copy}/src"], capture_output=True, text=True)
        print(result.stdout, end="")
        caught = result.returncode != 0 and "base/SettingsStore.h includes server/: up" in result.stdout
        print("the planted include was " + ("caught" if caught else "NOT caught"))
        sys.exit(0 if caught else 1)

src = sys.argv[1]
wrong, checked = [], 0
for folder in sorted(os.listdir(src)):
    path = os.path.join(src, folder)
    if not os.path.isdir(path):
        continue
    if folder not in RANK:
        wrong.append(f"{folder}/: a folder with no place in the layer order")
        continue
    for name in sorted(os.listdir(path)):
        if not name.endswith((".h", ".cpp")):
            continue
        with open(os.path.join(path, name), encoding="utf-8") as f:
            for target in INCLUDE.findall(f.read()):
                checked += 1
                if target == folder:
                    continue
                if target not in RANK:
                    wrong.append(f"{folder}/{name} includes {target}/, which is no folder of the layer order")
                elif RANK[target] >= RANK[folder]:
                    direction = "sideways" if RANK[target] == RANK[folder] else "up"
                    wrong.append(f"{folder}/{name} includes {target}/: {direction} from layer {RANK[folder]} "
                                 f"to layer {RANK[target]}")
for line in wrong:
    print("wrong-way include: " + line)
print(f"{checked} includes checked, {len(wrong)} against the layer order")
sys.exit(1 if wrong or checked == 0 else 0)
