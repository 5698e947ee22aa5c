# SPDX-License-Identifier: GPL-3.0-or-later
"""Waiting on the desktop: one error type, one poll loop and a line awaited on a pipe."""

import os
import select
import sqlite3
import subprocess
import time

DEFAULT_TIMEOUT = 15.0
# Upper bound for each piece of the desktop to come up; generous, as a parallel build may hog
# both cores meanwhile.
START_TIMEOUT = 30.0
POLL_INTERVAL = 0.05


class DesktopError(AssertionError):
    """The environment or an expectation failed: a test failure, never a skip."""


def poll(condition, timeout=DEFAULT_TIMEOUT, what="condition", interval=POLL_INTERVAL):
    """Calls condition() until it returns something truthy and returns that, or fails after
    timeout seconds saying what was awaited. Exceptions from condition() count as not yet."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except (subprocess.CalledProcessError, OSError, ValueError, sqlite3.Error) as e:
            last_error = e
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise DesktopError(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def read_line(pipe, what, timeout=START_TIMEOUT, alive=lambda: True):
    """The next line written to pipe (a file object or a descriptor), without its line end;
    fails after timeout seconds, or when the pipe closes first, saying what was awaited.
    alive() may raise to give up early (the writer has ended, say). Read byte by byte, so that
    what comes after the line stays in the pipe for its next reader."""
    fd = pipe if isinstance(pipe, int) else pipe.fileno()
    line = b""
    deadline = time.monotonic() + timeout
    while not line.endswith(b"\n"):
        alive()
        left = deadline - time.monotonic()
        if left <= 0:
            raise DesktopError(f"timed out after {timeout:g} s waiting for {what}; "
                               f"read so far: {line!r}")
        ready, _, _ = select.select([fd], [], [], min(left, 0.2))
        if ready:
            byte = os.read(fd, 1)
            if not byte:
                raise DesktopError(f"the pipe closed while waiting for {what}; read: {line!r}")
            line += byte
    return line.decode(errors="replace").rstrip("\n")
