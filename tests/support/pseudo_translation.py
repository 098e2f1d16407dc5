#!/usr/bin/env python3
"""Writes a pseudo-translation of the program's texts: each one bracketed and lengthened by a
third ("[Show QR Code~~~~]"), its placeholders and line breaks kept. A text shown without brackets
did not go through the translation system; a cut one shows where a longer language would be cut.
Usage: pseudo_translation.py SOURCE.ts OUTPUT.ts"""
import sys
import xml.etree.ElementTree as ET


def pseudo(text):
    # Padded with words, as a longer language is longer: lines can still break between them.
    padding = max(1, (len(text) + 2) // 3)
    words = " ".join(["~~~~"] * (padding // 5)) + ("~" * (padding % 5) if padding % 5 else "")
    return "[" + text + " " + words.strip() + "~]"


tree = ET.parse(sys.argv[1])
root = tree.getroot()
root.set("language", "en")  # English plural rules: two forms
for message in root.iter("message"):
    source = message.find("source").text or ""
    translation = message.find("translation")
    translation.attrib.pop("type", None)
    for form in list(translation):
        translation.remove(form)
    if message.get("numerus") == "yes":
        translation.text = None
        for _ in range(2):
            ET.SubElement(translation, "numerusform").text = pseudo(source)
    else:
        translation.text = pseudo(source)
with open(sys.argv[2], "wb") as out:
    out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
    tree.write(out, encoding="utf-8", xml_declaration=False)
