#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The bench's goals, in one place: bench.py judges its figures by them, and the goals table of
bench/README.md is made from them.

`python3 bench/goals.py` prints that table; `--check README` fails if the README's differs.
"""

import sys


class Goal:
    """An upper limit on one figure. column is the table's Goal cell, with {} for the limit."""

    def __init__(self, limit, column):
        self.limit = limit
        self.column = column.format(limit)

    def met(self, value):
        return value is not None and value <= self.limit

    def met_ratio(self, value, floor):
        """For a limit on value / floor, where either can be missing."""
        return value is not None and floor is not None and value <= self.limit * floor


START = Goal(1.00, "≤ {:.2f} × floor")          # plinnet / floor, start to window
INSTRUCTIONS = Goal(1.00, "≤ {:.2f} × floor")   # plinnet / floor, exec to the first paint
PSS = Goal(0.95, "≤ {:.2f} × floor")            # plinnet / floor, 10 notes open
DIRTY = Goal(1.00, "≤ {:.2f} × floor")          # plinnet / floor, private dirty of one note
IDLE_WAKEUPS = Goal(0, "{:g} per s")            # after IDLE_SETTLE seconds
IDLE_CPU = Goal(0, "none ({:g} clock ticks)")   # ms of utime + stime
MENU = Goal(1.10, "≤ {:.2f} × floor")           # Alt release to the menu, 1 000 saved notes
NEW_NOTE = Goal(1.10, "≤ {:.2f} × floor")       # F2 release to the new note, vs the floor's start
REOPEN = Goal(300, "≤ {:g} ms")                 # note 1 of 10 000, start to window
LONG_NOTE = Goal(1000, "≤ {:g} ms")            # a saved note of 1 MiB in one line, start to window
SAVE = Goal(20, "≤ {:g} ms")                    # save on close as note 32 767
GRIP = Goal(16.7, "≤ {:g} ms")                  # pointer motion to new size, median
GRIP_RATIO = Goal(1.10, "≤ {:.2f} × floor")     # the same against a self-resizing floor
AFTER_RELEASE = Goal(0, "{:g} per s")           # wake-ups from 1 s after the grip's release
RESTORE = Goal(16.7, "≤ {:g} ms")               # icon release to window mapped, median
RESTORE_RATIO = Goal(1.10, "≤ {:.2f} × floor")  # the same against a plain window's show
TYPING = Goal(1.10, "≤ {:.2f} × floor")         # key press to the glyph's pixels, median
HIDDEN_WAKEUPS = Goal(0, "{:g} per s")          # a note hidden in the tray, after settling
SYNC_MENU = Goal(1.10, "≤ {:.2f} × floor")      # Alt to the menu, 1 000 notes in a sync folder
SYNC_REACH = Goal(1000, "≤ {:g} ms")            # a file in the sync folder to an open note's list

IDLE_SETTLE = 10  # seconds a note settles before idle is measured

README_ROWS = [
    ("Start to window, empty store and 1 000 saved notes, bare and full desktop",
     f"≤ {START.limit:.2f} × the floor"),
    ("Instructions from exec to the first paint, empty store, bare and full desktop",
     f"≤ {INSTRUCTIONS.limit:.2f} × the floor"),
    ("PSS of 10 notes, bare and full desktop", f"≤ {PSS.limit:.2f} × the floor's 10 notes"),
    ("Private dirty memory of one note, bare and full desktop",
     f"≤ {DIRTY.limit:.2f} × the floor's"),
    ("Idle, a focused note, bare and full desktop",
     f"{IDLE_WAKEUPS.limit:g} wake-ups per second and no CPU time "
     f"({IDLE_CPU.limit:g} clock ticks) after {IDLE_SETTLE} s"),
    ("Alt release to the note menu, 1 000 saved notes",
     f"≤ {MENU.limit:.2f} × the floor's fresh menu"),
    ("F2 release to the new note's window", f"≤ {NEW_NOTE.limit:.2f} × the floor's start"),
    ("Reopen note 1 of 10 000", f"≤ {REOPEN.limit:g} ms"),
    ("Reopen a note of 1 MiB in one line, start to window", f"≤ {LONG_NOTE.limit:g} ms"),
    ("Save on close at 32 767", f"≤ {SAVE.limit:g} ms"),
    ("Grip follow, pointer motion to the new size on the X server",
     f"≤ {GRIP.limit:g} ms (one 60 Hz frame) and ≤ {GRIP_RATIO.limit:.2f} × the floor that "
     f"resizes itself as its mouse moves"),
    ("Idle after a resize by the grip", f"{AFTER_RELEASE.limit:g} wake-ups per second from "
                                        f"1 s after the release"),
    ("Typing, key press to the glyph's pixels on the X server",
     f"≤ {TYPING.limit:.2f} × the floor's text box"),
    ("Restore from the tray, left-button release on the icon to the window mapped",
     f"≤ {RESTORE.limit:g} ms (one 60 Hz frame) and ≤ {RESTORE_RATIO.limit:.2f} × a plain Qt "
     f"window's show; hiding is reported beside it"),
    ("Idle, a note hidden in the tray", f"{HIDDEN_WAKEUPS.limit:g} wake-ups per second and no "
                                        f"CPU time after {IDLE_SETTLE} s"),
    ("Alt release to the note menu, 1 000 saved notes in a sync folder",
     f"≤ {SYNC_MENU.limit:.2f} × the same notes without one"),
    ("A file arriving in the sync folder to the list of an open note",
     f"≤ {SYNC_REACH.limit:g} ms; idle wake-ups with a sync folder as without one"),
]


def readme_table():
    lines = ["| Figure | Goal |", "|---|---|"]
    lines += [f"| {figure} | {goal} |" for figure, goal in README_ROWS]
    return "\n".join(lines) + "\n"


def check(readme_path):
    with open(readme_path, encoding="utf-8") as f:
        if readme_table() in f.read():
            return 0
    return (f"{readme_path}: its goals table differs from bench/goals.py; replace it with the "
            f"output of `python3 bench/goals.py`:\n{readme_table()}")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--check"] and len(sys.argv) == 3:
        sys.exit(check(sys.argv[2]))
    if len(sys.argv) > 1:
        sys.exit("usage: goals.py [--check README]")
    sys.stdout.write(readme_table())
