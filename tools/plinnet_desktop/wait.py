"""Waiting on the desktop: one error type and one poll loop."""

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
