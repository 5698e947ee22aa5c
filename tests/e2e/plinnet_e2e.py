# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end test glue: the real plinnet on a virtual X display, from the plinnet_desktop
package (tools/plinnet_desktop), plus what only the tests need: the unittest base class, the
command line and the test helper programs.

Each Note is one plinnet process with its own temporary HOME unless a test passes a shared one.
Everything is observed from outside, through the window system and the SQLite store.

Run a test file as `python3 test_x.py <path to plinnet>`; ctest does that (see e2e.cmake).
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

# The tests reach the package through this module: `import plinnet_e2e as e2e`.
from plinnet_desktop.desktop import (  # noqa: E402
    PANELS, TASK_BUTTON_COLOUR, WINDOW_MANAGERS, Desktop, Note)
from plinnet_desktop.env import compiled_locales, fixed_clock_env  # noqa: E402
from plinnet_desktop.store import (  # noqa: E402
    APP, SECTION, TempHome, home_config_path, home_store_path, key, read_drafts, read_store,
    record, saved_notes, seed_store, write_preferences, write_store)
from plinnet_desktop.wait import (  # noqa: E402
    START_TIMEOUT, DesktopError as E2EError, poll, read_line)

__all__ = ["PANELS", "TASK_BUTTON_COLOUR", "WINDOW_MANAGERS", "Desktop", "Note", "compiled_locales", "fixed_clock_env", "APP",
           "SECTION", "TempHome", "home_config_path", "home_store_path", "key", "read_drafts",
           "read_store", "record", "saved_notes", "seed_store", "write_preferences",
           "write_store", "E2EError", "poll", "read_line", "START_TIMEOUT", "START_PLACE",
           "PLINNET", "tool_path", "DesktopTestCase", "main", "ATSPI_PYTHON", "ATSPI_TREE",
           "walk", "start_accessibility"]

PLINNET = None  # set by main() from the command line
# Debian's own Python has the AT-SPI bindings; the tests may run under another.
ATSPI_PYTHON = "/usr/bin/python3"
ATSPI_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")
START_PLACE = (8, 8, 200, 105)  # where a new note opens: x, y, width, height


def tool_path(name, env_var=None):
    """A helper program of the tests: from env_var if ctest set it, else beside plinnet."""
    path = os.environ.get(env_var or "") or os.path.join(os.path.dirname(PLINNET), name)
    if not os.access(path, os.X_OK):
        raise E2EError(f"{path} is not built")
    return path


def walk(node):
    """Every node of an accessibility tree as atspi_tree.py prints it, the root first."""
    yield node
    for child in node["children"]:
        yield from walk(child)


def start_accessibility(desktop):
    """A session bus on desktop with the accessibility bus up on it, as a screen reader's session
    has it; returns the session bus's address. A program joins the accessibility bus only if it
    is up when the program starts: call this before starting the notes to read."""
    bus = desktop.start_session_bus()
    subprocess.run([ATSPI_PYTHON, ATSPI_TREE, "start"], check=True, timeout=30,
                   env={**desktop.base_env(), "DBUS_SESSION_BUS_ADDRESS": bus})
    return bus


class DesktopTestCase(unittest.TestCase):
    """One Desktop for the test class (class attribute DESKTOP_OPTIONS passes Desktop's
    arguments); every note a test starts is stopped after it."""

    DESKTOP_OPTIONS = {}

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(**cls.DESKTOP_OPTIONS).start()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        self.addCleanup(self._stop_notes)

    def _stop_notes(self):
        for note in list(self.desktop.notes):
            note.stop()

    def start_note(self, **kw):
        return self.desktop.start_note(PLINNET, **kw)

    def new_home(self, notes=(), **values):
        """A fresh home on the desktop (a TempHome: .store, .config), its store seeded first
        with notes as the saved-notes list and with values, if any (see seed_store)."""
        home = self.desktop.new_home()
        if notes or values:
            seed_store(home.store, notes, **values)
        return home

    def type_into(self, note, text):
        """Gives the note's window the focus and types text."""
        self.desktop.activate(note.window)
        self.desktop.type_text(text)

    def wait_for_draft(self, note, expected):
        """Waits until the note's draft in its store is the record expected."""
        poll(lambda: read_drafts(note.store_path()).get(note.pid) == expected,
             what=f"the draft {expected!r} of pid {note.pid}")


def main():
    """Entry point of a test file: `python3 test_x.py <path to plinnet> [unittest args]`."""
    global PLINNET
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: python3 <test file> <path to the built plinnet> [unittest options]")
    PLINNET = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
