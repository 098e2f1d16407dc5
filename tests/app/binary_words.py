"""Fails when the program's binary holds a word that sends a Linux user to a Mac place for the
password: every text it can show (the password store's errors included) says keyring or file
store instead.
  binary_words.py BINARY"""
import re, sys

data = open(sys.argv[1], "rb").read()
found = sorted({m.group(0).decode() for m in re.finditer(rb"[ -~]{0,40}Keychain[ -~]{0,40}", data)})
for text in found:
    print("Mac word in the binary: " + text)
print(f"{len(data)} bytes read, {len(found)} texts naming the Keychain")
sys.exit(1 if found or not data else 0)
