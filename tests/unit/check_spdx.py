# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/check-spdx.py on a small git tree: it fails on the files without the licence line,
--fix puts the line in each file's own comment syntax after a shebang (and a Python encoding
line), leaves data files alone, and the tree passes afterwards."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                       "check-spdx.py")
TAG = "SPDX-License-Identifier: GPL-3.0-or-later"

# path: (before, after --fix); after None: left as it is.
CASES = {
    "note/a.cpp": ("#include <a>\n", f"// {TAG}\n#include <a>\n"),
    "note/a.h": ("#pragma once\n", f"// {TAG}\n#pragma once\n"),
    "tests/probe.c": ("/* A probe. */\n", f"/* {TAG} */\n/* A probe. */\n"),
    "tool.py": ('"""Doc."""\n', f'# {TAG}\n"""Doc."""\n'),
    "scripts/run.py": ("#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\nx = 1\n",
                       f"#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\n# {TAG}\nx = 1\n"),
    "scripts/go.sh": ("#!/bin/sh\necho hi\n", f"#!/bin/sh\n# {TAG}\necho hi\n"),
    ".ci/run": ("#!/usr/bin/env bash", f"#!/usr/bin/env bash\n# {TAG}\n"),
    "CMakeLists.txt": ("project(X)\n", f"# {TAG}\nproject(X)\n"),
    "cmake/X.cmake": ("", f"# {TAG}\n"),
    "Makefile": ("all:\n\ttrue\n", f"# {TAG}\nall:\n\ttrue\n"),
    "done.cpp": (f"// {TAG}\nint x;\n", None),
    "late.py": (f"#!/usr/bin/env python3\n\n'''Doc.'''\n# {TAG}\n", None),
    "README.md": ("# Title\n", None),
    "packaging/x.desktop.in": ("[Desktop Entry]\n", None),
    "translations/x.ts": ("<TS/>\n", None),
}


def run(root, *args):
    return subprocess.run([sys.executable, CHECKER, *args, root], capture_output=True, text=True)


class CheckSpdxTest(unittest.TestCase):

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="plinnet-spdx-")
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        for path, (before, _) in CASES.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(before)
        subprocess.run(["git", "init", "-q", self.root], check=True)
        subprocess.run(["git", "-C", self.root, "add", "."], check=True)

    def read(self, path):
        with open(os.path.join(self.root, path), encoding="utf-8") as f:
            return f.read()

    def test_fix_inserts_the_line_in_each_files_syntax_and_the_tree_then_passes(self):
        missing = {p for p, (_, after) in CASES.items() if after is not None}
        check = run(self.root)
        self.assertEqual(check.returncode, 1)
        self.assertEqual({line.split(":")[0] for line in check.stderr.splitlines()[:-1]},
                         missing)

        self.assertEqual(run(self.root, "--fix").returncode, 0)
        for path, (before, after) in CASES.items():
            with self.subTest(path=path):
                self.assertEqual(self.read(path), before if after is None else after)
        again = run(self.root)
        self.assertEqual((again.returncode, again.stderr), (0, ""))
        # A second fix changes nothing.
        self.assertEqual(run(self.root, "--fix").stdout, "")

    def test_another_licence_is_reported_and_not_overwritten(self):
        for path in CASES:
            os.remove(os.path.join(self.root, path))
        subprocess.run(["git", "-C", self.root, "add", "-A"], check=True)
        other = "// SPDX-License-Identifier: MIT\nint x;\n"
        with open(os.path.join(self.root, "other.cpp"), "w", encoding="utf-8") as f:
            f.write(other)
        subprocess.run(["git", "-C", self.root, "add", "other.cpp"], check=True)
        for args in ((), ("--fix",)):
            with self.subTest(args=args):
                result = run(self.root, *args)
                self.assertEqual(result.returncode, 1)
                self.assertIn("other.cpp: licensed MIT", result.stderr)
                self.assertEqual(self.read("other.cpp"), other)


if __name__ == "__main__":
    unittest.main(verbosity=2)
