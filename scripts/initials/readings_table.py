#!/usr/bin/env python3
"""Writes the pinyin initials table (data/initials/pinyin_initials.txt).

From libime-data's dictionary, dumped as text lines "词 pin'yin weight": each
character's initial is that of its reading of highest weight, equal weights
decided by the Unicode Han Database's most customary reading (kMandarin);
then the hand-kept overrides; then every phrase whose initials differ from
those of its characters read alone. Run by scripts/generate-initials.sh.

usage: readings_table.py DICT.txt UNIHAN_READINGS.txt.bz2 OVERRIDES.txt SOURCE_NOTE OUTPUT.txt
"""
import bz2
import collections
import sys
import unicodedata

MAX_PHRASE = 16  # what tools/initials/readings.h accepts
LINE = 64        # characters a line, each line starting at a multiple of 64


def initials(reading):
    return "".join(s[0] for s in reading.split("'")).upper()


def read_dictionary(path):
    """The dictionary's readings by text, in its own order: [(weight, reading)]."""
    entries = collections.defaultdict(list)
    with open(path, encoding="utf-8") as f:
        for line in f:
            text, reading, weight = line.rstrip("\n").split(" ")
            entries[text].append((float(weight), reading))
    return entries


def read_customary(path):
    """kMandarin's first reading's initial, by character."""
    customary = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if "\tkMandarin\t" in line:
                code, _, value = line.rstrip("\n").split("\t")
                base = unicodedata.normalize("NFD", value.split()[0])[0]
                customary[chr(int(code[2:], 16))] = base.upper()
    return customary


def read_overrides(path):
    overrides = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            text, letters, why = line.rstrip("\n").split("\t")
            if len(letters) != len(text) or not letters.isascii() or not letters.isupper():
                sys.exit(f"{path}:{number}: {text}: one letter A-Z per character")
            overrides.append((text, letters, why))
    return overrides


def usable(text):
    """Text that can meet the table: Chinese characters (no ASCII) already in NFKC."""
    return not any(c.isascii() for c in text) and unicodedata.normalize("NFKC", text) == text


def main():
    dict_path, unihan_path, overrides_path, source_note, output = sys.argv[1:6]
    entries = read_dictionary(dict_path)
    customary = read_customary(unihan_path)
    overrides = read_overrides(overrides_path)

    alone, tied = {}, 0
    for text, readings in entries.items():
        if len(text) != 1 or not usable(text):
            continue
        best = max(w for w, _ in readings)
        letters = [initials(r) for w, r in readings if w == best]
        if len(set(letters)) > 1:
            tied += 1
            letters = [l for l in letters if l == customary.get(text)] or letters
        alone[text] = letters[0]
    phrases = {}
    for text, readings in entries.items():
        syllables = max(readings)[1].split("'")
        if len(text) < 2 or not usable(text) or len(syllables) != len(text):
            continue
        best = max(w for w, _ in readings)
        phrases[text] = initials([r for w, r in readings if w == best][0])
    for text, letters, _ in overrides:
        (alone if len(text) == 1 else phrases)[text] = letters
    differing = {t: l for t, l in phrases.items()
                 if l != "".join(alone.get(c, "-") for c in t)}
    assert max(len(t) for t in differing) <= MAX_PHRASE

    lines = []
    by_block = collections.defaultdict(dict)
    for c, letter in alone.items():
        by_block[ord(c) // LINE * LINE][ord(c)] = letter
    for start in sorted(by_block):
        block = by_block[start]
        letters = "".join(block.get(start + i, "-") for i in range(LINE)).rstrip("-")
        lines.append(f"U+{start:04X} {letters}")
    lines.extend(f"{t} {l}" for t, l in sorted(differing.items()))

    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("zelvaro-pinyin-initials 1\n")
        out.write(HEADER.format(source=source_note))
        out.write("\n".join(lines) + "\n")
        out.write("#\n# Readings changed from the dictionary's (data/initials/overrides.txt):\n")
        for text, letters, why in overrides:
            out.write(f"#   {text} {letters}: {why}\n")
        out.write(f"end {len(alone)} {len(differing)}\n")
    print(f"{len(alone)} characters ({tied} with readings of equal weight), "
          f"{len(differing)} phrases of {len(phrases)}, {len(overrides)} overrides")


HEADER = """\
#
# The pinyin initials of Chinese characters and phrases, from which
# mdbwrite fills the jx column of a code table. See data/initials/README.md
# in Zelvaro's sources for the format.
#
# Derived from the pinyin dictionary sc.dict of
# {source}, part of libime,
# Copyright (C) 2015-2022 CSSlayer <wengxt@gmail.com>,
# https://github.com/fcitx/libime; the dictionary's own source is Debian's
# source package libime (apt-get source libime) and
# https://download.fcitx-im.org/data. Changed by the Zelvaro developers:
# readings reduced to their initials; characters read by their reading of
# highest weight, equal weights decided by the Unicode Han Database's
# kMandarin (Copyright (C) 1991-2022 Unicode, Inc., under the Unicode
# licence, https://www.unicode.org/license.txt; in the Windows zip
# UNICODE-LICENSE.txt); only the phrases kept whose initials differ from
# those of their characters read alone; some readings changed, as listed at
# the end.
#
# This file is free data: you can redistribute it and/or modify it under the
# terms of the GNU Lesser General Public License as published by the Free
# Software Foundation; either version 2.1 of the License, or (at your
# option) any later version. It is distributed in the hope that it will be
# useful, but WITHOUT ANY WARRANTY; without even the implied warranty of
# MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU Lesser
# General Public License for more details: on Debian
# /usr/share/common-licenses/LGPL-2.1, in the Windows zip LGPL-2.1.txt.
#
"""

if __name__ == "__main__":
    main()
