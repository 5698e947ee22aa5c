# SPDX-License-Identifier: GPL-3.0-or-later
"""`python3 -m plinnet_desktop.wm_race [--wm openbox] [--runs 200] [--announced-only]`: how
often a window mapped right after the desktop has come up stays unmanaged.

Each run starts a desktop (no tray host), maps a plain window of its own at once and waits up to
HANG seconds for the window manager to take it on, sending nothing else the window manager's
way. With --announced-only the desktop counts the window manager as started as soon as it has
announced itself (_NET_SUPPORTING_WM_CHECK), as it once did, to compare with."""

import argparse
import sys
import time

from .desktop import WINDOW_MANAGERS, Desktop
from .wait import DesktopError, poll
from .x11 import STRING, WM_NAME, XClient, XConnection

HANG = 15.0


def wait_for_announcement(self, timeout, alive=lambda: True, name="the window manager"):
    """The old check, as it was."""
    poll(lambda: alive() and "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"]),
         timeout, f"{name} to announce itself")


def window_is_managed(desktop):
    """Maps a plain window and tells whether the window manager took it on within HANG s."""
    with XConnection(desktop.display_number) as x:
        window = x.create_window(100, 100, 50, 50)
        x.set_property(window, WM_NAME, STRING, 8, b"plain window")
        x.map_window(window)
        wm_state = x.atom("WM_STATE")
        try:
            poll(lambda: x.get_property(window, wm_state), HANG, "the window to be managed")
            return True
        except DesktopError:
            return False


def main():
    parser = argparse.ArgumentParser(prog="wm_race", description=__doc__.splitlines()[0])
    parser.add_argument("--wm", default="openbox", choices=WINDOW_MANAGERS)
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--announced-only", action="store_true")
    a = parser.parse_args()
    if a.announced_only:
        XClient.wait_for_window_manager = wait_for_announcement
    # How often the probe had to wake the window manager's loop.
    wakes = []
    send = XConnection.client_message
    XConnection.client_message = lambda x, *args: (wakes.append(1), send(x, *args))[1]
    hangs = 0
    began = time.monotonic()
    woken_runs = 0
    for run in range(1, a.runs + 1):
        del wakes[:]
        with Desktop(wm=a.wm, tray=False, name="wm-race") as desktop:
            woken_runs += bool(wakes)
            if not window_is_managed(desktop):
                hangs += 1
                print(f"run {run}: the window was not managed within {HANG:g} s", flush=True)
    mode = "at its announcement" if a.announced_only else "once it managed a probe"
    woken = "" if a.announced_only else f"; the probe woke it in {woken_runs} runs"
    print(f"{a.wm}, counted as started {mode}: {hangs} of {a.runs} windows unmanaged{woken} "
          f"({time.monotonic() - began:.0f} s)")
    return 1 if hangs else 0


if __name__ == "__main__":
    sys.exit(main())
