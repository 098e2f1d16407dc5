#!/usr/bin/env python3
"""Writes a pseudo-translation of the program's texts: each one bracketed, lengthened by a third
and written in accented look-alike letters ("[Šĥöŵ ǪŔ Çöďé ~~~~~]"), its placeholders, markup and
line breaks kept. Plain English letters shown in the program, even inside a translated text (an
argument put into it), did not go through the translation system; a cut text shows where a longer
language would be cut.
Usage: pseudo_translation.py SOURCE.ts OUTPUT.ts"""
import re
import sys
import xml.etree.ElementTree as ET

PLAIN = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
ACCENTED = "áƀçďéƒĝĥíĵķľɱñöþǫŕšţüṽŵẋýžÁƁÇĎÉƑĜĤÍĴĶĹṀÑÖÞǪŔŠŢÜṼŴẊÝŽ"
LOOK_ALIKE = str.maketrans(PLAIN, ACCENTED)
# Left as they are: placeholders (%1, %n, %L2), markup (<a href="…">) and entities (&amp;).
KEPT = re.compile(r"%L?(?:\d+|n)|<[^>]*>|&[A-Za-z]+;")


def accented(text):
    out, at = [], 0
    for kept in KEPT.finditer(text):
        out.append(text[at:kept.start()].translate(LOOK_ALIKE))
        out.append(kept.group())
        at = kept.end()
    out.append(text[at:].translate(LOOK_ALIKE))
    return "".join(out)


def pseudo(text):
    # Padded with words, as a longer language is longer: lines can still break between them.
    padding = max(1, (len(text) + 2) // 3)
    words = " ".join(["~~~~"] * (padding // 5)) + ("~" * (padding % 5) if padding % 5 else "")
    return "[" + accented(text) + " " + words.strip() + "~]"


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
