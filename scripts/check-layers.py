#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a source includes a header of a layer that is not below its own.

Usage: check-layers.py SOURCE_DIR FOLDER=BELOW[,BELOW...] ...
Each argument names a layer folder and the layers it links directly; a layer may include its own
headers and those of every layer below it, directly or through another.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/[^"]+"', re.MULTILINE)


def below_closure(direct):
    closure = {}
    def walk(layer, seen):
        for b in direct.get(layer, ()):
            if b not in seen:
                seen.add(b)
                walk(b, seen)
        return seen
    for layer in direct:
        closure[layer] = walk(layer, set())
    return closure


def main(argv):
    root = pathlib.Path(argv[1])
    direct = {}
    for rule in argv[2:]:
        layer, _, below = rule.partition("=")
        direct[layer] = [b for b in below.split(",") if b]
    allowed = below_closure(direct)
    wrong = []
    for layer, below in sorted(allowed.items()):
        for path in sorted((root / layer).glob("*.[ch]*")):
            for folder in sorted(set(INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")))):
                if folder in direct and folder != layer and folder not in below:
                    wrong.append(f"{path.relative_to(root)}: includes {folder}/, "
                                 f"which is not below {layer}/")
    for line in wrong:
        print(f"error: {line}", file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
