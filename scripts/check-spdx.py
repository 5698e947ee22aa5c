#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a source, script or build file in git lacks the project's licence line near its top.

Usage: check-spdx.py [--fix] [SOURCE_DIR]

The line is `SPDX-License-Identifier: GPL-3.0-or-later` in the file's own comment syntax, within
its first few lines. It goes after a shebang, and after a Python encoding line, which must stay
on the first two lines. --fix inserts it where it is missing and says which files it changed.
Pictures, sounds, translations, documents and the desktop and packaging templates are data and
have no line.
"""

import os
import re
import subprocess
import sys

LICENCE = "GPL-3.0-or-later"
TAG = f"SPDX-License-Identifier: {LICENCE}"
# How far down the line may sit: a shebang, an encoding line and a blank line may come first.
HEAD_LINES = 5
ANY_TAG = re.compile(r"SPDX-License-Identifier:\s*(\S+)")
ENCODING = re.compile(r"^[ \t\f]*#.*?coding[:=][ \t]*[-\w.]+")

HASH = ("# ", "")
SLASHES = ("// ", "")
BLOCK = ("/* ", " */")
BY_SUFFIX = {".cpp": SLASHES, ".h": SLASHES, ".c": BLOCK, ".py": HASH, ".sh": HASH,
             ".cmake": HASH}
BY_NAME = {"CMakeLists.txt": HASH, "Makefile": HASH}


def comment_style(path, head):
    """The comment around the line for this file, or None for a file that takes no line."""
    name = os.path.basename(path)
    if name in BY_NAME:
        return BY_NAME[name]
    style = BY_SUFFIX.get(os.path.splitext(name)[1])
    if style is None and head.startswith(b"#!"):
        style = HASH  # a script without a suffix
    return style


def tracked_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                             capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"check-spdx: cannot list the files in git under {root}: {e}")
    return [os.path.join(root, p) for p in out.decode().split("\0") if p]


def problem(text):
    """What is wrong with the head of text, or None."""
    lines = text.splitlines()[:HEAD_LINES]
    found = [m.group(1) for line in lines if (m := ANY_TAG.search(line))]
    if not found:
        return "no SPDX-License-Identifier line near the top"
    if found[0] != LICENCE:
        return f"licensed {found[0]}, not {LICENCE}"
    return None


def with_tag(text, style):
    """text with the licence line inserted after its shebang and encoding line."""
    lines = text.splitlines(keepends=True)
    at = 0
    if lines and lines[0].startswith("#!"):
        at = 1
    if style is HASH and at < len(lines) and at < 2 and ENCODING.match(lines[at]):
        at += 1
    if at and not lines[at - 1].endswith("\n"):
        lines[at - 1] += "\n"
    lines.insert(at, f"{style[0]}{TAG}{style[1]}\n")
    return "".join(lines)


def main(argv):
    fix = "--fix" in argv
    args = [a for a in argv if a != "--fix"]
    if len(args) > 1 or any(a.startswith("-") for a in args):
        sys.exit(__doc__.strip().splitlines()[2])
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

    failures = []
    for path in tracked_files(root):
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        style = comment_style(path, data[:2])
        if style is None:
            continue
        text = data.decode("utf-8")
        why = problem(text)
        if why is None:
            continue
        relative = os.path.relpath(path, root)
        if fix and why.startswith("no "):
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(with_tag(text, style))
            print(f"added the licence line to {relative}")
        else:
            failures.append(f"{relative}: {why}")
    for line in failures:
        print(line, file=sys.stderr)
    if failures and not fix:
        print(f"{len(failures)} files without the licence line; "
              f"`scripts/check-spdx.py --fix` adds it", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
