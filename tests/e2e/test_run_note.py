# SPDX-License-Identifier: GPL-3.0-or-later
"""`make run` on a machine without a display: scripts/run-note.sh brings its own."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

import plinnet_e2e as e2e

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "run-note.sh")


class RunNoteTest(unittest.TestCase):

    def test_without_a_display_the_note_runs_on_a_virtual_one_until_ctrl_c(self):
        home = tempfile.mkdtemp(prefix="plinnet-run-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY") and not k.startswith("XDG_")}
        env["HOME"] = home
        shot = os.path.join(os.path.dirname(e2e.PLINNET), "note-screenshot.png")
        if os.path.exists(shot):
            os.remove(shot)
        out_path = os.path.join(home, "out.txt")
        with open(out_path, "w") as out:
            # Its own process group, like a terminal's foreground job that Ctrl+C signals.
            run = subprocess.Popen([SCRIPT, e2e.PLINNET], env=env, stdout=out,
                                   stderr=subprocess.STDOUT, start_new_session=True,
                                   preexec_fn=lambda: signal.signal(signal.SIGINT,
                                                                    signal.SIG_DFL))
        self.addCleanup(lambda: run.poll() is None and os.killpg(run.pid, signal.SIGKILL))

        def output():
            with open(out_path) as f:
                return f.read()
        e2e.poll(lambda: "Ctrl+C" in output() or run.poll() is not None,
                 what="run-note.sh to start the note")
        text = output()
        display = re.search(r"DISPLAY=:(\d+)", text)
        self.assertTrue(display, text)
        self.assertTrue(os.path.getsize(shot) > 0, f"no screenshot at {shot}")
        self.assertTrue(os.path.exists(e2e.home_store_path(home)),
                        "the note must use the caller's HOME")

        os.killpg(run.pid, signal.SIGINT)
        self.assertEqual(run.wait(30), 0, output())
        lock = f"/tmp/.X{display.group(1)}-lock"
        e2e.poll(lambda: not os.path.exists(lock), what="the virtual display to end")


if __name__ == "__main__":
    e2e.main()
