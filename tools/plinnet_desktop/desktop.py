"""The virtual desktop: Xvfb + openbox + (optionally) trayer, and the notes started on it.

Every child runs in its own session, so a terminal's Ctrl+C reaches only the Python process,
which then ends the notes politely before the display goes. Set PLINNET_DESKTOP_KEEP=1 to keep
the scratch folder (configs, logs, homes) for a look afterwards.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from . import env as envpolicy
from . import store
from .wait import DEFAULT_TIMEOUT, START_TIMEOUT, DesktopError, poll
from .x11 import XClient


def die_with_parent():
    """preexec_fn: if the Python process is killed (a ctest timeout sends SIGKILL), its X server
    and clients go too instead of lingering."""
    try:
        libc = ctypes.CDLL("libc.so.6", use_errno=True)
        libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def require(tool):
    if shutil.which(tool) is None:
        raise DesktopError(f"'{tool}' is not installed: run scripts/install-deps.sh")


def stop_process(proc, grace=3.0):
    """SIGTERM, then SIGKILL if the process lingers past grace seconds."""
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def openbox_config(path):
    """Openbox's stock configuration without its key bindings (they take Alt+F4 and others a
    note must see); the mouse bindings stay, since click-to-focus comes from them."""
    stock = "/etc/xdg/openbox/rc.xml"
    if os.path.exists(stock):
        with open(stock, encoding="utf-8") as f:
            text = f.read()
        text, n = re.subn(r"<keyboard>.*?</keyboard>", "<keyboard></keyboard>", text, flags=re.S)
        if n != 1:
            raise DesktopError(f"cannot find the <keyboard> section in {stock}")
    else:
        text = ('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">'
                "<keyboard></keyboard></openbox_config>\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class Desktop(XClient):
    """Xvfb + openbox + trayer. Use as a context manager, or call start() and stop().

    tray=False leaves out the tray host; wm=False leaves out the window manager. name goes into
    the scratch folder's name (/tmp/plinnet-NAME-*)."""

    def __init__(self, size="1024x768x24", wm=True, tray=True, name="e2e"):
        self.size, self.wm, self.tray, self.name = size, wm, tray, name
        self.display = None          # ":N"
        self.display_number = None
        self.root = None             # scratch folder for configs, logs and homes
        self.notes = []
        self._trayer_window = None
        self._procs = []             # (name, Popen), started in order, stopped in reverse

    # lifecycle

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        for tool in ["Xvfb", "xdotool", "xwininfo", "xprop", "import"] + \
                (["openbox"] if self.wm else []) + (["trayer"] if self.tray else []):
            require(tool)
        self.root = tempfile.mkdtemp(prefix=f"plinnet-{self.name}-")
        read_fd, write_fd = os.pipe()
        xvfb = self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                    self.size, "-br", "-nolisten", "tcp", "-noreset"],
                           pass_fds=(write_fd,))
        os.close(write_fd)
        number = self._read_display_number(read_fd, xvfb)
        self.display_number = number
        self.display = f":{number}"

        if self.wm:
            config = os.path.join(self.root, "openbox-rc.xml")
            openbox_config(config)
            self._spawn("openbox", ["openbox", "--config-file", config, "--sm-disable"])
            poll(lambda: self._check_alive("openbox") and self.wm_has_started(),
                 START_TIMEOUT, "openbox to manage the display")
        if self.tray:
            trayer = self._spawn("trayer", ["trayer", "--edge", "bottom", "--align", "right",
                                   "--widthtype", "pixel", "--width", "120",
                                   "--heighttype", "pixel", "--height", "24",
                                   "--SetDockType", "true", "--SetPartialStrut", "true",
                                   "--transparent", "false", "--tint", "0x404040"])
            poll(lambda: self._check_alive("trayer") and self.tray_owner(),
                 START_TIMEOUT, "trayer to own _NET_SYSTEM_TRAY_S0")
            # The selection can be owned before trayer's panel is mapped.
            try:
                self._trayer_window = poll(lambda: self._check_alive("trayer") and
                                           self.windows_of_pid(trayer.pid),
                                           START_TIMEOUT, "trayer's panel to show")[0]
            except DesktopError as e:
                states = {w: self.run(["xwininfo", "-id", str(w)], check=False).count(
                    "IsViewable") for w in self.windows_of_pid(trayer.pid, visible=False)}
                raise DesktopError(f"{e}; trayer's windows (id: viewable) {states}, "
                                   f"log: {self._log_tail('trayer')}") from None

    def _read_display_number(self, fd, xvfb):
        text = b""
        deadline = time.monotonic() + START_TIMEOUT
        try:
            while not text.endswith(b"\n"):
                if xvfb.poll() is not None:
                    raise DesktopError(f"Xvfb exited with status {xvfb.returncode}: "
                                       f"{self._log_tail('Xvfb')}")
                if time.monotonic() > deadline:
                    raise DesktopError("Xvfb did not report a display number")
                ready, _, _ = select.select([fd], [], [], 0.2)
                if ready:
                    chunk = os.read(fd, 16)
                    if not chunk:
                        raise DesktopError(f"Xvfb closed -displayfd: {self._log_tail('Xvfb')}")
                    text += chunk
        finally:
            os.close(fd)
        return int(text.strip())

    def stop(self):
        for note in list(self.notes):
            note.stop()
        for _name, proc in reversed(self._procs):
            stop_process(proc)
        self._procs.clear()
        if self.root and not os.environ.get("PLINNET_DESKTOP_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)
        self.root = None

    def stop_tray(self):
        """Ends the tray host, the way a panel quits or crashes."""
        for name, proc in self._procs:
            if name == "trayer":
                proc.kill()
                proc.wait()

    def kill_display(self):
        """Ends the X server at once, the way a crashed or logged-out display goes away."""
        for name, proc in self._procs:
            if name == "Xvfb":
                proc.kill()
                proc.wait()

    # processes

    def _log_path(self, name):
        return os.path.join(self.root, f"{name}.log")

    def _log_tail(self, name, chars=800):
        try:
            with open(self._log_path(name), errors="replace") as f:
                return f.read()[-chars:].strip() or "(no output)"
        except OSError:
            return "(no log)"

    def _spawn(self, name, argv, **kw):
        log = open(self._log_path(name), "wb")
        try:
            proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, env=self.base_env(),
                                    start_new_session=True, preexec_fn=die_with_parent, **kw)
        except OSError as e:
            raise DesktopError(f"cannot start {name}: {e}") from e
        finally:
            log.close()
        self._procs.append((name, proc))
        return proc

    def _check_alive(self, name):
        for n, proc in self._procs:
            if n == name and proc.poll() is not None:
                raise DesktopError(f"{name} exited with status {proc.returncode}: "
                                   f"{self._log_tail(name)}")
        return True

    def base_env(self):
        """The environment of everything on this desktop (see env.desktop_env)."""
        return envpolicy.desktop_env(self.display)

    # homes and notes

    def new_home(self, name=None):
        """A fresh HOME inside the scratch folder (see env.new_home)."""
        return envpolicy.new_home(self.root, name)

    def home_env(self, home):
        """The environment of a process living in home on this desktop."""
        return envpolicy.home_env(self.base_env(), home)

    def start_note(self, program, home=None, env=None, args=(), wait=True):
        """Starts program (plinnet, or a probe) with its own HOME, or the given shared one.
        env entries override the note's environment (e.g. XDG_DATA_HOME, LD_PRELOAD).
        With wait, returns once its first window is mapped."""
        home = home or self.new_home()
        note = Note(self, program, home, {**self.home_env(home), **(env or {})}, args)
        if wait:
            note.wait_window()
        return note

    # tray

    def trayer_window(self):
        """The tray host's panel window; docked icons are reparented somewhere inside it."""
        if not self.tray:
            raise DesktopError("this desktop has no tray host")
        return self._trayer_window

    def tray_icon_windows(self, pid):
        """Mapped windows of process pid that sit inside trayer (its docked tray icons)."""
        tray = self.trayer_window()
        return [w for w in self.windows_of_pid(pid) if tray in self.parent_chain(w)]


class Note:
    """One started process on a Desktop, in its own session, with its HOME, its output and its
    window. env is its whole environment; capture=False leaves its output on ours."""

    _count = 0

    def __init__(self, desktop, program, home, env, args=(), capture=True):
        self.desktop = desktop
        self.program = program
        self.home = home
        self.env = env
        Note._count += 1
        # Output goes beside the homes, not into one, so a shared HOME stays as the notes left it.
        self.stdout_path = os.path.join(desktop.root, f"note{Note._count}.stdout")
        self.stderr_path = os.path.join(desktop.root, f"note{Note._count}.stderr")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            try:
                self.proc = subprocess.Popen([program, *args], stdin=subprocess.DEVNULL,
                                             stdout=out if capture else None,
                                             stderr=err if capture else None, env=self.env,
                                             cwd=home, start_new_session=True,
                                             preexec_fn=die_with_parent)
            except OSError as e:
                raise DesktopError(f"cannot start {program}: {e}") from e
        self.pid = self.proc.pid
        self.window = None
        desktop.notes.append(self)

    def __repr__(self):
        return f"<Note pid={self.pid} home={self.home}>"

    # output

    def stdout(self):
        with open(self.stdout_path, errors="replace") as f:
            return f.read()

    def stderr(self):
        with open(self.stderr_path, errors="replace") as f:
            return f.read()

    def wait_stdout_line(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits until a line of stdout equals text."""
        return poll(lambda: text in self.stdout().splitlines(), timeout,
                    f"line {text!r} on stdout of pid {self.pid}; so far: {self.stdout()!r}")

    # life

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the process to end and returns its exit status (negative: killed by a
        signal)."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DesktopError(f"pid {self.pid} still running after {timeout:g} s; stderr: "
                               f"{self.stderr()!r}") from None

    def stays_alive(self, seconds):
        """True if the process is still running after the given seconds (it is not waited on
        for a condition: staying up is the thing observed)."""
        try:
            self.proc.wait(seconds)
            return False
        except subprocess.TimeoutExpired:
            return True

    def signal(self, sig=signal.SIGTERM):
        self.proc.send_signal(sig)

    def stop(self):
        """Ends the process: SIGTERM (a note saves and closes), SIGKILL if it lingers."""
        stop_process(self.proc, grace=5.0)
        if self in self.desktop.notes:
            self.desktop.notes.remove(self)

    # window

    def windows(self, visible=True):
        return self.desktop.windows_of_pid(self.pid, visible)

    def wait_window(self, timeout=START_TIMEOUT, predicate=None):
        """Waits until the process has a mapped window (passing predicate(window_id), if given)
        and returns it; the first such becomes self.window."""
        def found():
            if not self.alive():
                raise DesktopError(f"{self.program} exited with status {self.proc.returncode} "
                                   f"before mapping a window; stderr: {self.stderr()!r}")
            for w in self.windows():
                if self.desktop.is_viewable(w) and (predicate is None or predicate(w)):
                    return w
            return None
        w = poll(found, timeout, f"a mapped window of pid {self.pid}")
        if self.window is None:
            self.window = w
        return w

    def geometry(self):
        return self.desktop.geometry(self.window)

    def wait_geometry(self, expected, timeout=5.0):
        """Waits until the window's (x, y, width, height) equals expected; returns it."""
        last = []
        def check():
            last[:] = [self.geometry()]
            return last[0] == tuple(expected)
        try:
            poll(check, timeout, f"geometry {tuple(expected)}")
        except DesktopError:
            raise DesktopError(f"window geometry is {last[0] if last else None}, "
                               f"expected {tuple(expected)}") from None
        return last[0]

    # store

    def store_path(self):
        return store.data_store(self.env["XDG_DATA_HOME"])

    def config_path(self):
        return store.config_file(self.env["XDG_CONFIG_HOME"])

    def settings(self):
        return store.read_store(self.store_path())

    def write_preferences(self, **values):
        """Writes preferences into this note's preferences file (before it starts, or
        for the next note sharing the HOME)."""
        store.write_preferences(self.config_path(), values)
