# SPDX-License-Identifier: GPL-3.0-or-later
"""`python3 -m plinnet_desktop.run_note PLINNET [--screenshot FILE]`: starts a note with the
user's own HOME on a new virtual desktop, saves a screenshot once it has painted and waits for
it to end or for Ctrl+C (scripts/run-note.sh, when there is no display)."""

import argparse
import os
import signal
import sys
import time

from .desktop import Desktop, Note
from .env import desktop_env
from .wait import DesktopError, poll


def user_env(desktop):
    """The user's own HOME and XDG folders and locale; only the runtime folder is the
    desktop's, since it belongs to the session."""
    home = os.path.expanduser("~")
    env = desktop_env(desktop.display)
    env.update(HOME=home,
               XDG_DATA_HOME=os.environ.get("XDG_DATA_HOME",
                                            os.path.join(home, ".local", "share")),
               XDG_CONFIG_HOME=os.environ.get("XDG_CONFIG_HOME",
                                              os.path.join(home, ".config")))
    runtime = os.path.join(desktop.root, "runtime")
    os.makedirs(runtime, mode=0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    return home, env


def run_note(program, screenshot):
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    with Desktop() as desktop:
        home, env = user_env(desktop)
        note = Note(desktop, program, home, env, capture=False)
        print(f"No display was set: started Xvfb on DISPLAY={desktop.display} with openbox "
              f"and trayer.", flush=True)
        note.wait_window()
        # The screen is black (-br) until the note has painted.
        x, y, w, h = note.geometry()
        poll(lambda: desktop.pixel(x + w // 2, y + h // 2) != (0, 0, 0),
             what="the note to paint")
        desktop.screenshot(screenshot)
        print(f"The note (pid {note.pid}) runs there; screenshot: {screenshot}", flush=True)
        print("Press Ctrl+C to end it.", flush=True)
        try:
            while note.alive() and not stop:
                time.sleep(0.2)
        except KeyboardInterrupt:
            pass
        if note.alive():
            print("Ending the note and the virtual display.", flush=True)
            note.stop()
            return 0
        print(f"The note ended with status {note.proc.returncode}.", flush=True)
        return 1 if note.proc.returncode else 0


def main():
    parser = argparse.ArgumentParser(prog="run_note", description=__doc__.splitlines()[0])
    parser.add_argument("plinnet")
    parser.add_argument("--screenshot", default="note-screenshot.png")
    a = parser.parse_args()
    try:
        return run_note(os.path.abspath(a.plinnet), os.path.abspath(a.screenshot))
    except DesktopError as e:
        return f"run-note: {e}"
    except KeyboardInterrupt:
        return 130


if __name__ == "__main__":
    sys.exit(main())
