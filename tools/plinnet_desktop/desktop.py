"""The virtual desktop: Xvfb + a window manager (openbox unless told) + (optionally) trayer,
and the notes started on it.

Every child runs in its own session, so a terminal's Ctrl+C reaches only the Python process,
which then ends the notes politely before the display goes. Set PLINNET_DESKTOP_KEEP=1 to keep
the scratch folder (configs, logs, homes) for a look afterwards.
"""

import ctypes
import os
import sys
import re
import shutil
import signal
import subprocess
import tempfile

from . import env as envpolicy
from . import store
from .wait import DEFAULT_TIMEOUT, START_TIMEOUT, DesktopError, poll, read_line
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


def end_session(proc):
    """Kills what is left of the process group of proc, a session leader: the helpers it started
    itself (e.g. the services a session bus started on demand)."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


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


# The window managers a desktop can run, as Debian ships them for plain X11.
WINDOW_MANAGERS = ("openbox", "icewm", "metacity", "xfwm4")
# These bring a tray of their own, which trayer cannot share.
OWN_TRAY = ("icewm",)


class Desktop(XClient):
    """Xvfb + a window manager + trayer. Use as a context manager, or call start() and stop().

    wm names the window manager (one of WINDOW_MANAGERS; None or False: none). tray=False
    leaves out the tray host. sni=True adds a session bus that every process on the desktop is
    told about, with a StatusNotifierItem tray host on it (sni_watcher.py, which needs
    python3-gi); its lines are sni_events(). sound=True adds a sound server that every process on
    the desktop is told about, playing into a null sink; sounds_played() tells what it played.
    name goes into the scratch folder's name (/tmp/plinnet-NAME-*)."""

    def __init__(self, size="1024x768x24", wm="openbox", tray=True, sni=False, sound=False,
                 name="e2e"):
        if wm is True:
            wm = "openbox"
        if wm and wm not in WINDOW_MANAGERS:
            raise DesktopError(f"unknown window manager {wm!r}; known: {WINDOW_MANAGERS}")
        if wm in OWN_TRAY and tray:
            raise DesktopError(f"{wm} keeps a tray of its own, which trayer cannot share: "
                               f"start its desktop with tray=False")
        self.size, self.wm, self.tray, self.name = size, wm or None, tray, name
        self.sni, self.sound = sni, sound
        self.display = None          # ":N"
        self.display_number = None
        self.root = None             # scratch folder for configs, logs and homes
        self.notes = []
        self._trayer_window = None
        self.bus_address = None      # the session bus the notes are told about (sni=True)
        self.pulse_server = None     # the sound server the notes are told about (sound=True)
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
        wm_tools = {None: [], "xfwm4": ["xfwm4", "dbus-daemon"]}.get(self.wm, [self.wm])
        for tool in ["Xvfb", "xdotool", "xwininfo", "xprop", "import"] + wm_tools + \
                (["trayer"] if self.tray else []) + (["dbus-daemon"] if self.sni else []) + \
                (["pulseaudio"] if self.sound else []):
            require(tool)
        self.root = tempfile.mkdtemp(prefix=f"plinnet-{self.name}-")
        read_fd, write_fd = os.pipe()
        self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.size,
                             "-br", "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,))
        os.close(write_fd)
        number = int(self._read_line(read_fd, "Xvfb", "a display number"))
        self.display_number = number
        self.display = f":{number}"

        if self.sni:
            self._start_sni_host()
        if self.sound:
            self._start_sound_server()
        if self.wm:
            self._start_wm()
        if self.tray:
            self._start_trayer()

    def _start_sound_server(self):
        """PulseAudio with a null sink and nothing else: its own home and runtime folder, no
        default modules, no user's configuration, logging each stream it plays."""
        home = self.new_home("sound")
        env = self.home_env(home)
        runtime = env["XDG_RUNTIME_DIR"]
        env.update(PULSE_RUNTIME_PATH=runtime, PULSE_STATE_PATH=os.path.join(home, "pulse"))
        socket_path = os.path.join(runtime, "native")
        self._spawn("pulseaudio", [
            "pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
            "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
            "--log-level=info", "--load=module-null-sink sink_name=plinnet",
            f"--load=module-native-protocol-unix socket={socket_path} auth-anonymous=1"], env=env)
        poll(lambda: self._check_alive("pulseaudio") and
             "Daemon startup complete." in self._log_tail("pulseaudio", 100000),
             START_TIMEOUT, "the sound server to start")
        self.pulse_server = f"unix:{socket_path}"

    def sounds_played(self):
        """The streams the sound server has played so far, in order: for each, its properties
        as the server logs them (media.filename, application.process.binary, ...)."""
        streams = []
        for line in self._log_tail("pulseaudio", 10 ** 7).splitlines():
            if "sink-input.c: Created input " in line:
                streams.append({})
            elif streams and (m := re.search(r'sink-input\.c:\s+([\w.-]+) = "(.*)"$', line)):
                streams[-1].setdefault(m.group(1), m.group(2))
        return streams

    def _start_sni_host(self):
        """The session bus and the StatusNotifierItem host on it, owning its name."""
        env = self.home_env(self.new_home("bus"))
        self.bus_address = self._start_session_bus(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        self._start_sni_watcher(env)

    def _start_sni_watcher(self, env=None):
        env = env or self.home_env(self.new_home("bus"))
        watcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
        # The same interpreter as ours: the one whose python3-gi the tests import too.
        proc = self._spawn("sni_watcher", [sys.executable, watcher], env=env)
        poll(lambda: self._check_alive("sni_watcher") and "ready" in self.sni_events(),
             START_TIMEOUT, "the StatusNotifierItem host to own its name")
        return proc

    def sni_events(self):
        """The StatusNotifierItem host's lines so far (see sni_watcher.py), in order."""
        try:
            with open(self._log_path("sni_watcher"), errors="replace") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def signal_sni_host(self, sig):
        """Sends the StatusNotifierItem host a signal (see sni_watcher.py: SIGUSR1 makes its
        host leave, SIGUSR2 brings it back)."""
        for name, proc in self._procs:
            if name == "sni_watcher":
                proc.send_signal(sig)

    def stop_sni_host(self):
        """Ends the StatusNotifierItem host, the way a panel quits or crashes; the bus stays."""
        for name, proc in list(self._procs):
            if name == "sni_watcher":
                proc.kill()
                proc.wait()
                self._procs.remove((name, proc))

    def restart_sni_host(self):
        """Starts a fresh StatusNotifierItem host after stop_sni_host(), as a panel coming back;
        its lines start anew."""
        self._start_sni_watcher()

    def _start_trayer(self):
        """trayer, once it owns the tray and its panel is mapped."""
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

    def _read_line(self, fd, name, what):
        """The first line that the process started as name writes to fd, where it reports
        what."""
        try:
            return read_line(fd, f"{name} to report {what}", START_TIMEOUT,
                             lambda: self._check_alive(name)).strip()
        except DesktopError as e:
            self._check_alive(name)  # one that ended says so, with its log
            raise DesktopError(f"{e}; {name}'s log: {self._log_tail(name)}") from None
        finally:
            os.close(fd)

    def _start_wm(self):
        """Starts the window manager with a fresh home of its own, so that no user's settings
        reach it, and waits until it manages the display."""
        wm = self.wm
        env = self.home_env(self.new_home("wm"))
        if wm == "openbox":
            config = os.path.join(self.root, "openbox-rc.xml")
            openbox_config(config)
            argv = ["openbox", "--config-file", config, "--sm-disable"]
        elif wm == "icewm":
            argv = ["icewm"]
        elif wm == "metacity":
            # Without a session bus dconf cannot work; the compositor would only cost CPU here.
            env["GSETTINGS_BACKEND"] = "memory"
            argv = ["metacity", "--sm-disable", "--no-composite"]
        else:
            # xfwm4 reads its settings from xfconfd, which lives on a session bus.
            env["DBUS_SESSION_BUS_ADDRESS"] = self._start_session_bus(env)
            argv = ["xfwm4", "--sm-client-disable", "--compositor=off"]
        self._spawn(wm, argv, env=env)
        self.wait_for_window_manager(START_TIMEOUT, lambda: self._check_alive(wm), wm)

    def _start_session_bus(self, env):
        """A private D-Bus session bus for the desktop's own services; returns its address.
        The notes are told about it only on a desktop with sni=True (see base_env)."""
        if self.bus_address:
            return self.bus_address
        read_fd, write_fd = os.pipe()
        self._spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork",
                                    f"--address=unix:path={self.root}/bus",
                                    f"--print-address={write_fd}"], env=env, pass_fds=(write_fd,))
        os.close(write_fd)
        return self._read_line(read_fd, "dbus-daemon", "its address")

    def start_session_bus(self):
        """A D-Bus session bus on this desktop, for what needs one (a screen reader's
        accessibility bus, say); returns its address. Notes use it only when told to."""
        return self._start_session_bus(self.home_env(self.new_home("bus")))

    def stop(self):
        for note in list(self.notes):
            note.stop()
        for _name, proc in reversed(self._procs):
            stop_process(proc)
            end_session(proc)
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
        """Ends the X server, the way a display goes away at a logout: every client loses its
        connection at once."""
        for name, proc in self._procs:
            if name == "Xvfb":
                proc.terminate()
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

    def _spawn(self, name, argv, env=None, **kw):
        log = open(self._log_path(name), "wb")
        try:
            proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, env=env or self.base_env(),
                                    start_new_session=True, preexec_fn=die_with_parent, **kw)
        except OSError as e:
            raise DesktopError(f"cannot start {name}: {e}") from e
        finally:
            log.close()
        self._procs.append((name, proc))
        return proc

    def start_program(self, name, argv):
        """Starts another program on this desktop (an ordinary window to test a note against,
        say), with its output in the scratch folder's NAME.log; it ends with the desktop at the
        latest. Returns its Popen."""
        require(argv[0])
        return self._spawn(name, argv)

    def stop_program(self, proc):
        """Ends a program that start_program started."""
        stop_process(proc)
        end_session(proc)
        self._procs = [(n, p) for n, p in self._procs if p is not proc]

    def _check_alive(self, name):
        for n, proc in self._procs:
            if n == name and proc.poll() is not None:
                raise DesktopError(f"{name} exited with status {proc.returncode}: "
                                   f"{self._log_tail(name)}")
        return True

    def base_env(self):
        """The environment of everything on this desktop (see env.desktop_env)."""
        env = envpolicy.desktop_env(self.display)
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        if self.pulse_server:
            env["PULSE_SERVER"] = self.pulse_server
        return env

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

    def wait_geometry(self, expected, timeout=DEFAULT_TIMEOUT):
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
