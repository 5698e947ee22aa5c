# SPDX-License-Identifier: GPL-3.0-or-later
"""Notes that a command started and left running (`plinnet --text`, `plinnet --open`): they are
no children of the test, so they are found through /proc by the home they live in, watched by
their process id and ended by it."""

import os
import signal

from .wait import DEFAULT_TIMEOUT, START_TIMEOUT, poll


def _state(pid):
    """The process's state letter (R, S, Z...), or None when there is no such process."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return None


def _stat_field(pid, n):
    """Field n (from 1, as proc(5) counts them) of /proc/PID/stat, as a number."""
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[n - 3])


def running(pid):
    """Whether pid is a process that has not ended (a zombie has)."""
    return _state(pid) not in (None, "Z")


def _runs(pid, program, home):
    try:
        if os.path.realpath(f"/proc/{pid}/exe") != os.path.realpath(program):
            return False
        with open(f"/proc/{pid}/environ", "rb") as f:
            env = f.read().split(b"\0")
    except OSError:
        return False
    return f"HOME={home}".encode() in env and running(pid)


def _parent(pid):
    try:
        return _stat_field(pid, 4)
    except (OSError, IndexError, ValueError):
        return None


def notes_in(program, home):
    """The process ids of the running copies of program that live in home, lowest first, that
    no other of them started: a note's own child that has not yet exec'd the program it starts
    (plinnet-sound, say) is still a copy of program for a moment, and is left out. (So is a note
    that a note of the home started with F2; the commands' notes are no note's children.)"""
    found = {int(p) for p in os.listdir("/proc") if p.isdigit() and _runs(p, program, home)}
    return sorted(p for p in found if _parent(p) not in found)


def children_of(pid, program):
    """The running copies of program whose parent is pid."""
    found = []
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            if _stat_field(p, 4) == pid and running(p) and \
                    os.path.realpath(f"/proc/{p}/exe") == os.path.realpath(program):
                found.append(int(p))
        except (OSError, IndexError, ValueError):
            continue
    return found


class DetachedNote:
    """A note process that this test did not start itself."""

    def __init__(self, desktop, pid):
        self.desktop = desktop
        self.pid = pid
        self.window = None

    def __repr__(self):
        return f"<DetachedNote pid={self.pid}>"

    def alive(self):
        return running(self.pid)

    def session(self):
        return _stat_field(self.pid, 6)

    def windows(self, visible=True):
        return self.desktop.windows_of_pid(self.pid, visible)

    def mapped_window(self):
        """Its first mapped, viewable window, or None."""
        for w in self.windows():
            if self.desktop.is_viewable(w):
                return w
        return None

    def wait_window(self, timeout=START_TIMEOUT):
        self.window = poll(self.mapped_window, timeout, f"a mapped window of pid {self.pid}")
        return self.window

    def signal(self, sig=signal.SIGTERM):
        try:
            os.kill(self.pid, sig)
        except ProcessLookupError:
            pass

    def wait_gone(self, timeout=DEFAULT_TIMEOUT):
        poll(lambda: not self.alive(), timeout, f"pid {self.pid} to end")

    def stop(self, grace=5.0):
        """SIGTERM (the note saves and closes), SIGKILL if it lingers."""
        if not self.alive():
            return
        self.signal(signal.SIGTERM)
        try:
            self.wait_gone(grace)
        except AssertionError:
            self.signal(signal.SIGKILL)
            self.wait_gone()
