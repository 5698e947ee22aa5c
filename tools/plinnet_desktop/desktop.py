# SPDX-License-Identifier: GPL-3.0-or-later
"""The virtual desktop: Xvfb + a window manager (openbox unless told) + (optionally) trayer,
and the notes started on it.

One small class per service the desktop starts, each with start() and stop() (and usable in a
`with`), all keeping their configs and logs in one ScratchFolder: VirtualDisplay (Xvfb),
SessionBus, SniHost, SoundServer, WindowManager, XEmbedTrayHost and Panel. Desktop composes them and
is what the tests, the bench and the tools use.

Every child runs in its own session, so a terminal's Ctrl+C reaches only the Python process,
which then ends the notes politely before the display goes. Set PLINNET_DESKTOP_KEEP=1 to keep
the scratch folder (configs, logs, homes) for a look afterwards.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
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


def die_with_parent_holding_endings():
    """preexec_fn: die_with_parent, and SIGTERM, SIGHUP and SIGINT held until the program lets
    them through, as the notes start their own copies."""
    die_with_parent()
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGHUP, signal.SIGINT})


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
# The panels a desktop can run in place of trayer, each with a task list and a tray.
PANELS = ("tint2", "xfce4-panel")
# The colour every panel config gives a task-list button, so that the tests can count them.
TASK_BUTTON_COLOUR = (0x20, 0x60, 0xC0)
# What the desktop itself asks the X server with (see x11.XClient).
X_TOOLS = ("xdotool", "xwininfo", "xprop", "import")


def spawn(scratch, name, argv, env, **kw):
    """Starts argv in a session of its own, its output in the scratch folder's NAME.log."""
    log = open(scratch.log_path(name), "wb")
    try:
        return subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, env=env, start_new_session=True,
                                preexec_fn=die_with_parent, **kw)
    except OSError as e:
        raise DesktopError(f"cannot start {name}: {e}") from e
    finally:
        log.close()


class Startable:
    """start() returns self; a `with` block starts and stops."""

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False


class ScratchFolder(Startable):
    """The desktop's temporary folder (/tmp/plinnet-NAME-*): configs, logs and fresh homes.
    stop() removes it, unless PLINNET_DESKTOP_KEEP is set."""

    def __init__(self, name):
        self.name = name
        self.root = None

    def start(self):
        self.root = tempfile.mkdtemp(prefix=f"plinnet-{self.name}-")
        return self

    def stop(self):
        if self.root and not os.environ.get("PLINNET_DESKTOP_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)
        self.root = None

    def path(self, name):
        return os.path.join(self.root, name)

    def log_path(self, name):
        return self.path(f"{name}.log")

    def log_tail(self, name, chars=800):
        try:
            with open(self.log_path(name), errors="replace") as f:
                return f.read()[-chars:].strip() or "(no output)"
        except OSError:
            return "(no log)"

    def new_home(self, name=None):
        """A fresh HOME in the folder (see env.new_home), as a store.TempHome."""
        return store.TempHome(envpolicy.new_home(self.root, name))


class Service(Startable):
    """One program that the desktop runs in a session of its own, its output in the scratch
    folder's NAME.log. A subclass's launch() starts it and waits until it serves; start() stops
    it again if that fails."""

    def __init__(self, scratch, name, env):
        self.scratch, self.name, self.env = scratch, name, env
        self.proc = None

    def launch(self):
        raise NotImplementedError

    def start(self):
        try:
            self.launch()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        if self.proc is not None:
            stop_process(self.proc)
            end_session(self.proc)
        self.proc = None

    def kill(self, sig=signal.SIGKILL):
        """Ends it at once (a crash, a quit), without stopping what it started."""
        if self.proc is not None and self.proc.poll() is None:
            self.proc.send_signal(sig)
            self.proc.wait()

    def spawn(self, argv, env=None, **kw):
        self.proc = spawn(self.scratch, self.name, argv, env or self.env, **kw)
        return self.proc

    def log_tail(self, chars=800):
        return self.scratch.log_tail(self.name, chars)

    def check_alive(self):
        """True while it runs; once it has ended, raises with the end of its log."""
        if self.proc is not None and self.proc.poll() is not None:
            raise DesktopError(f"{self.name} exited with status {self.proc.returncode}: "
                               f"{self.log_tail()}")
        return True

    def spawn_reporting(self, argv, what, option):
        """Spawns argv with the arguments option(fd) added, which name a pipe where it reports
        what in one line; returns that line."""
        read_fd, write_fd = os.pipe()
        try:
            self.spawn(argv + option(write_fd), pass_fds=(write_fd,))
        except BaseException:
            os.close(read_fd)
            raise
        finally:
            os.close(write_fd)
        try:
            return read_line(read_fd, f"{self.name} to report {what}", START_TIMEOUT,
                             self.check_alive).strip()
        except DesktopError as e:
            self.check_alive()  # one that ended says so, with its log
            raise DesktopError(f"{e}; {self.name}'s log: {self.log_tail()}") from None
        finally:
            os.close(read_fd)


class VirtualDisplay(Service):
    """Xvfb on the first free display; display is ":N", number N."""

    def __init__(self, scratch, size):
        super().__init__(scratch, "Xvfb", envpolicy.desktop_env())
        self.size = size
        self.display = self.number = None

    def launch(self):
        self.number = int(self.spawn_reporting(
            ["Xvfb", "-screen", "0", self.size, "-br", "-nolisten", "tcp", "-noreset"],
            "a display number", lambda fd: ["-displayfd", str(fd)]))
        self.display = f":{self.number}"


class SessionBus(Service):
    """A private D-Bus session bus, its socket in the scratch folder; address is its address."""

    def __init__(self, scratch, env, name="bus"):
        super().__init__(scratch, name, env)
        self.address = None

    def launch(self):
        self.address = self.spawn_reporting(
            ["dbus-daemon", "--session", "--nofork",
             f"--address=unix:path={self.scratch.path(self.name)}"],
            "its address", lambda fd: [f"--print-address={fd}"])


class SniHost(Service):
    """The StatusNotifierItem tray host (sni_watcher.py) on the session bus its env names, once
    it owns its name. start() again after kill() brings a fresh one, as a panel coming back;
    its lines start anew."""

    WATCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")

    def __init__(self, scratch, env):
        super().__init__(scratch, "sni_watcher", env)

    def launch(self):
        # The same interpreter as ours: the one whose python3-gi the tests import too.
        self.spawn([sys.executable, self.WATCHER])
        poll(lambda: self.check_alive() and "ready" in self.events(),
             START_TIMEOUT, "the StatusNotifierItem host to own its name")

    def events(self):
        """Its lines so far (see sni_watcher.py), in order."""
        try:
            with open(self.scratch.log_path(self.name), errors="replace") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def signal(self, sig):
        if self.proc is not None:
            self.proc.send_signal(sig)


class SoundServer(Service):
    """PulseAudio with a null sink and nothing else: the HOME and runtime folder of its env, no
    default modules, no user's configuration, logging each stream it plays. server is the
    address its clients are told (PULSE_SERVER)."""

    def __init__(self, scratch, env):
        super().__init__(scratch, "pulseaudio", env)
        self.server = None

    def launch(self):
        runtime = self.env["XDG_RUNTIME_DIR"]
        env = {**self.env, "PULSE_RUNTIME_PATH": runtime,
               "PULSE_STATE_PATH": os.path.join(self.env["HOME"], "pulse")}
        socket_path = os.path.join(runtime, "native")
        self.spawn([
            "pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
            "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
            "--log-level=info", "--load=module-null-sink sink_name=plinnet",
            f"--load=module-native-protocol-unix socket={socket_path} auth-anonymous=1"], env)
        poll(lambda: self.check_alive() and "Daemon startup complete." in self.log_tail(100000),
             START_TIMEOUT, "the sound server to start")
        self.server = f"unix:{socket_path}"

    def sounds_played(self):
        """The streams played so far, in order: for each, its properties as the server logs
        them (media.filename, application.process.binary, ...)."""
        streams = []
        for line in self.log_tail(10 ** 7).splitlines():
            if "sink-input.c: Created input " in line:
                streams.append({})
            elif streams and (m := re.search(r'sink-input\.c:\s+([\w.-]+) = "(.*)"$', line)):
                streams[-1].setdefault(m.group(1), m.group(2))
        return streams


class WindowManager(Service):
    """One of WINDOW_MANAGERS, with the fresh home of its env so that no user's settings reach
    it, once it manages the display that x (an XClient) asks. xfwm4 is given bus_address, or a
    session bus of its own."""

    def __init__(self, scratch, name, env, x, bus_address=None):
        super().__init__(scratch, name, env)
        self.x, self.bus_address = x, bus_address
        self.bus = None

    @staticmethod
    def tools(name):
        """The programs that running name takes."""
        return {"xfwm4": ["xfwm4", "dbus-daemon"]}.get(name, [name])

    def launch(self):
        env = dict(self.env)
        if self.name == "openbox":
            config = self.scratch.path("openbox-rc.xml")
            openbox_config(config)
            argv = ["openbox", "--config-file", config, "--sm-disable"]
        elif self.name == "icewm":
            argv = ["icewm"]
        elif self.name == "metacity":
            # Without a session bus dconf cannot work; the compositor would only cost CPU here.
            env["GSETTINGS_BACKEND"] = "memory"
            argv = ["metacity", "--sm-disable", "--no-composite"]
        else:
            # xfwm4 reads its settings from xfconfd, which lives on a session bus.
            if not self.bus_address:
                self.bus = SessionBus(self.scratch, env, "wm-bus").start()
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address or self.bus.address
            argv = ["xfwm4", "--sm-client-disable", "--compositor=off"]
        self.spawn(argv, env)
        self.x.wait_for_window_manager(START_TIMEOUT, self.check_alive, self.name)

    def stop(self):
        super().stop()
        if self.bus is not None:
            self.bus.stop()
            self.bus = None


class XEmbedTrayHost(Service):
    """trayer, once it owns the tray and its panel (window) is mapped on the display that x
    asks."""

    def __init__(self, scratch, env, x):
        super().__init__(scratch, "trayer", env)
        self.x = x
        self.window = None

    def launch(self):
        trayer = self.spawn(["trayer", "--edge", "bottom", "--align", "right",
                             "--widthtype", "pixel", "--width", "120",
                             "--heighttype", "pixel", "--height", "24",
                             "--SetDockType", "true", "--SetPartialStrut", "true",
                             "--transparent", "false", "--tint", "0x404040"])
        poll(lambda: self.check_alive() and self.x.tray_owner(),
             START_TIMEOUT, "trayer to own _NET_SYSTEM_TRAY_S0")
        # The selection can be owned before trayer's panel is mapped.
        try:
            self.window = poll(lambda: self.check_alive() and self.x.windows_of_pid(trayer.pid),
                               START_TIMEOUT, "trayer's panel to show")[0]
        except DesktopError as e:
            states = {w: self.x.run(["xwininfo", "-id", str(w)], check=False).count(
                "IsViewable") for w in self.x.windows_of_pid(trayer.pid, visible=False)}
            raise DesktopError(f"{e}; trayer's windows (id: viewable) {states}, "
                               f"log: {self.log_tail()}") from None

    def icon_windows(self, pid):
        """Mapped windows of process pid that sit inside the panel (its docked tray icons)."""
        return [w for w in self.x.windows_of_pid(pid) if self.window in self.x.parent_chain(w)]


TINT2_CONFIG = """\
# Background 1: the panel; background 2: a task button.
rounded = 0
border_width = 0
background_color = #303030 100
border_color = #000000 0
rounded = 0
border_width = 0
background_color = #{task} 100
border_color = #000000 0

panel_items = TS
panel_monitor = all
panel_position = {edge} center horizontal
panel_size = 100% 30
panel_margin = 0 0
panel_padding = 4 2 4
panel_background_id = 1
panel_layer = top
panel_dock = 0
strut_policy = follow_size
wm_menu = 0
autohide = 0

taskbar_mode = single_desktop
taskbar_padding = 0 0 4
taskbar_background_id = 0
taskbar_active_background_id = 0
task_text = 1
task_icon = 0
task_maximum_size = 160 26
task_padding = 4 2 4
task_font_color = #ffffff 100
task_background_id = 2
task_active_background_id = 2
task_iconified_background_id = 2
task_urgent_background_id = 2
mouse_left = toggle_iconify

systray_padding = 4 2 4
systray_background_id = 0
systray_sort = ascending
systray_icon_size = 22
"""

# One bottom panel: the task list, then the tray (the plugin that hosts both StatusNotifierItems
# and XEmbed icons).
XFCE4_PANEL_CONFIG = """\
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p={snap};x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="icon-size" type="uint" value="22"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist">
      <property name="show-labels" type="bool" value="true"/>
      <property name="flat-buttons" type="bool" value="false"/>
    </property>
    <property name="plugin-2" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
      <property name="icon-size" type="int" value="22"/>
    </property>
  </property>
</channel>
"""
XFCE4_PANEL_CSS = "#tasklist-1 button {{ background-image: none; background-color: #{task}; }}\n"


class Panel(Service):
    """A real desktop panel (one of PANELS) along the bottom or the top edge of the screen with a
    task list and a tray, from a config written into the fresh home of its env; once it owns the
    tray and its window is mapped on the display that x asks. xfce4-panel reads its config through xfconfd,
    which its session bus starts in the bus's home: it is given bus (a SessionBus started with
    the same env, shared with the notes when they are to use its StatusNotifierItem host), or
    starts one of its own. start() again after kill() brings it back, as a panel restarted."""

    # xfce4-panel's snap positions for the two edges.
    XFCE4_SNAP = {"bottom": 10, "top": 6}

    def __init__(self, scratch, name, env, x, bus=None, edge="bottom"):
        super().__init__(scratch, name, env)
        if edge not in self.XFCE4_SNAP:
            raise DesktopError(f"a panel goes along the bottom or the top edge, not {edge!r}")
        self.x, self.bus, self.edge = x, bus, edge
        self.own_bus = None
        self.window = None

    @staticmethod
    def tools(name):
        return {"xfce4-panel": ["xfce4-panel", "dbus-daemon"]}.get(name, [name])

    def write(self, relative, text):
        path = os.path.join(self.env["HOME"], relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def launch(self):
        task = "%02x%02x%02x" % TASK_BUTTON_COLOUR
        env = dict(self.env)
        if self.name == "tint2":
            config = self.write(".config/tint2/tint2rc",
                                TINT2_CONFIG.format(task=task, edge=self.edge))
            argv = ["tint2", "-c", config]
        else:
            self.write(".config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml",
                       XFCE4_PANEL_CONFIG.format(snap=self.XFCE4_SNAP[self.edge]))
            self.write(".config/gtk-3.0/gtk.css", XFCE4_PANEL_CSS.format(task=task))
            if self.bus is None and self.own_bus is None:
                self.own_bus = SessionBus(self.scratch, env, "panel-bus").start()
            env["DBUS_SESSION_BUS_ADDRESS"] = (self.bus or self.own_bus).address
            argv = ["xfce4-panel", "--disable-wm-check"]
        proc = self.spawn(argv, env)
        poll(lambda: self.check_alive() and self.x.tray_owner(),
             START_TIMEOUT, f"{self.name} to own _NET_SYSTEM_TRAY_S0")

        screen_height = self.x.geometry(self.x.root_window())[3]

        def along_the_edge(y, height):
            return y + height == screen_height if self.edge == "bottom" else y == 0

        def panel_window():
            self.check_alive()
            shown = [(self.x.geometry(w), w) for w in self.x.windows_of_pid(proc.pid)]
            # The panel is the wide window along its edge (xfce4-panel has hidden helpers).
            return [w for (x, y, width, height), w in shown
                    if width >= 500 and along_the_edge(y, height)]
        self.window = poll(panel_window, START_TIMEOUT, f"{self.name}'s panel to show")[0]

    def area(self):
        """The panel's (x, y, width, height) on the screen."""
        return self.x.geometry(self.window)

    def icon_windows(self, pid):
        """Mapped windows of process pid that sit inside the panel (its docked tray icons)."""
        return [w for w in self.x.windows_of_pid(pid) if self.window in self.x.parent_chain(w)]

    def stop(self):
        super().stop()
        if self.own_bus is not None:
            self.own_bus.stop()
            self.own_bus = None


class Desktop(Startable, XClient):
    """Xvfb + a window manager + trayer, composed of the services above. Use as a context
    manager, or call start() and stop().

    wm names the window manager (one of WINDOW_MANAGERS; None or False: none). tray=False
    leaves out the tray host. sni=True adds a session bus that every process on the desktop is
    told about, with a StatusNotifierItem tray host on it (sni_watcher.py, which needs
    python3-gi); its lines are sni_events(). bus=True adds a plain session bus that every process
    on the desktop is told about, with no tray host on it (trayer stays the notes' tray). panel
    names a real panel (one of PANELS) that brings the task list and the tray, in place of
    trayer (so with tray=False); with panel="xfce4-panel" and sni=True the desktop's bus is the
    panel's, and the panel is its
    StatusNotifierItem host; panel_edge puts it along the "bottom" (the default) or the "top".
    monitors splits the screen into monitors, (x, y, width, height) each, made as
    `xrandr --setmonitor` makes them, before anything else comes to the display: Qt then lists
    the screen of the whole output first and the monitors inside it after. sound=True adds a
    sound server that every process on
    the desktop is told about, playing into a null sink; sounds_played() tells what it played.
    name goes into the scratch folder's name (/tmp/plinnet-NAME-*)."""

    def __init__(self, size="1024x768x24", wm="openbox", tray=True, sni=False, sound=False,
                 name="e2e", panel=None, panel_edge="bottom", monitors=(), bus=False):
        if wm is True:
            wm = "openbox"
        if wm and wm not in WINDOW_MANAGERS:
            raise DesktopError(f"unknown window manager {wm!r}; known: {WINDOW_MANAGERS}")
        if wm in OWN_TRAY and tray:
            raise DesktopError(f"{wm} keeps a tray of its own, which trayer cannot share: "
                               f"start its desktop with tray=False")
        if panel and (panel not in PANELS or tray or (sni and panel == "tint2")):
            raise DesktopError(f"panel {panel!r}: one of {PANELS}, with tray=False, and sni=True "
                               f"only with xfce4-panel, which hosts StatusNotifierItems")
        self.size, self.wm, self.tray, self.name = size, wm or None, tray, name
        self.panel, self.panel_edge = panel, panel_edge
        self.monitors = tuple(monitors)
        self.sni, self.sound = sni, sound
        self.plain_bus = bus and not sni
        self.display = None          # ":N"
        self.display_number = None
        self.notes = []
        self.scratch = ScratchFolder(name)
        self._services = []          # started in order, stopped in reverse
        self._programs = []          # what start_program started
        self._display = self._bus = self._sni_host = self._sound = self._tray = None

    @property
    def root(self):
        """The scratch folder for configs, logs and homes."""
        return self.scratch.root

    @property
    def bus_address(self):
        """The session bus the notes are told about (sni=True or bus=True), else None."""
        return self._bus.address if self._bus else None

    @property
    def pulse_server(self):
        """The sound server the notes are told about (sound=True), else None."""
        return self._sound.server if self._sound else None

    # lifecycle

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _tools(self):
        return (["Xvfb", *X_TOOLS] + (WindowManager.tools(self.wm) if self.wm else []) +
                (["trayer"] if self.tray else []) +
                (["dbus-daemon"] if self.sni or self.plain_bus else []) +
                (Panel.tools(self.panel) if self.panel else []) +
                (["pulseaudio"] if self.sound else []) + (["xrandr"] if self.monitors else []))

    def _start_service(self, service):
        self._services.append(service.start())
        return service

    def _start(self):
        for tool in self._tools():
            require(tool)
        self.scratch.start()
        self._display = self._start_service(VirtualDisplay(self.scratch, self.size))
        self.display, self.display_number = self._display.display, self._display.number
        for i, (x, y, width, height) in enumerate(self.monitors):
            # Physical sizes at 96 dots per inch, as Xvfb reports its screen.
            self.run(["xrandr", "--setmonitor", f"PLINNET-{i + 1}",
                      f"{width}/{width * 254 // 960}x{height}/{height * 254 // 960}+{x}+{y}",
                      "none"])
        panel_home = self.new_home("panel") if self.panel else None
        if self.sni and self.panel:
            # The panel's own bus, in its home (where xfconfd finds its config).
            self._bus = self._start_service(SessionBus(self.scratch, self.home_env(panel_home)))
        elif self.sni:
            home = self.new_home("bus")
            self._bus = self._start_service(SessionBus(self.scratch, self.home_env(home)))
            # Its env now names the bus.
            self._sni_host = self._start_service(SniHost(self.scratch, self.home_env(home)))
        elif self.plain_bus:
            self._bus = self._start_service(
                SessionBus(self.scratch, self.home_env(self.new_home("bus"))))
        if self.sound:
            self._sound = self._start_service(
                SoundServer(self.scratch, self.home_env(self.new_home("sound"))))
        if self.wm:
            self._start_service(WindowManager(self.scratch, self.wm,
                                              self.home_env(self.new_home("wm")), self,
                                              self.bus_address))
        if self.tray:
            self._tray = self._start_service(XEmbedTrayHost(self.scratch, self.base_env(), self))
        if self.panel:
            self._tray = self._start_service(Panel(self.scratch, self.panel,
                                                   self.home_env(panel_home), self, self._bus,
                                                   self.panel_edge))

    def stop(self):
        for note in list(self.notes):
            note.stop()
        for proc in reversed(self._programs):
            stop_process(proc)
            end_session(proc)
        self._programs.clear()
        for service in reversed(self._services):
            service.stop()
        self._services.clear()
        self._display = self._bus = self._sni_host = self._sound = self._tray = None
        self.scratch.stop()

    def start_session_bus(self):
        """A D-Bus session bus on this desktop, for what needs one (a screen reader's
        accessibility bus, say); returns its address. Notes use it only when told to, but on a
        desktop with sni=True, whose bus this is."""
        if self._bus:
            return self._bus.address
        name = f"extra-bus-{sum(isinstance(s, SessionBus) for s in self._services) + 1}"
        bus = SessionBus(self.scratch, self.home_env(self.new_home("bus")), name)
        return self._start_service(bus).address

    # the services, ended and brought back as a session's would be

    def stop_tray(self):
        """Ends the tray host, the way a panel quits or crashes."""
        if self._tray:
            self._tray.kill()

    def restart_tray(self):
        """Starts the tray host again after stop_tray(), as a panel coming back."""
        self._tray.start()

    def panel_area(self):
        """The panel's (x, y, width, height) on the screen (a desktop with a panel)."""
        if not isinstance(self._tray, Panel):
            raise DesktopError("this desktop has no panel")
        return self._tray.area()

    def kill_display(self):
        """Ends the X server, the way a display goes away at a logout: every client loses its
        connection at once."""
        self._display.kill(signal.SIGTERM)

    def _sni(self):
        if self._sni_host is None:
            raise DesktopError("this desktop has no StatusNotifierItem host (sni=True)")
        return self._sni_host

    def sni_events(self):
        """The StatusNotifierItem host's lines so far (see sni_watcher.py), in order."""
        return self._sni_host.events() if self._sni_host else []

    def signal_sni_host(self, sig):
        """Sends the StatusNotifierItem host a signal (see sni_watcher.py: SIGUSR1 makes its
        host leave, SIGUSR2 brings it back)."""
        self._sni().signal(sig)

    def stop_sni_host(self):
        """Ends the StatusNotifierItem host, the way a panel quits or crashes; the bus stays."""
        self._sni().kill()

    def restart_sni_host(self):
        """Starts a fresh StatusNotifierItem host after stop_sni_host(), as a panel coming back;
        its lines start anew."""
        self._sni().start()

    def sounds_played(self):
        """The streams the sound server has played so far, in order: for each, its properties
        as the server logs them (media.filename, application.process.binary, ...)."""
        return self._sound.sounds_played() if self._sound else []

    # other programs

    def start_program(self, name, argv):
        """Starts another program on this desktop (an ordinary window to test a note against,
        say), with its output in the scratch folder's NAME.log; it ends with the desktop at the
        latest. Returns its Popen."""
        require(argv[0])
        proc = spawn(self.scratch, name, argv, self.base_env())
        self._programs.append(proc)
        return proc

    def stop_program(self, proc):
        """Ends a program that start_program started."""
        stop_process(proc)
        end_session(proc)
        self._programs = [p for p in self._programs if p is not proc]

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
        """A fresh HOME inside the scratch folder (see env.new_home), as a store.TempHome."""
        return self.scratch.new_home(name)

    def home_env(self, home):
        """The environment of a process living in home on this desktop."""
        return envpolicy.home_env(self.base_env(), home)

    def start_note(self, program, home=None, env=None, args=(), wait=True, held=False):
        """Starts program (plinnet, or a probe) with its own HOME, or the given shared one.
        env entries override the note's environment (e.g. XDG_DATA_HOME, LD_PRELOAD).
        With wait, returns once its first window is mapped. With held, the signals that end a
        note are held back at its start, as a note starts another."""
        home = home or self.new_home()
        note = Note(self, program, home, {**self.home_env(home), **(env or {})}, args,
                    held=held)
        if wait:
            note.wait_window()
        return note

    # tray

    def trayer_window(self):
        """The tray host's panel window; docked icons are reparented somewhere inside it."""
        if not self._tray:
            raise DesktopError("this desktop has no tray host")
        return self._tray.window

    def tray_icon_windows(self, pid):
        """Mapped windows of process pid that sit inside trayer (its docked tray icons)."""
        self.trayer_window()
        return self._tray.icon_windows(pid)


class Note:
    """One started process on a Desktop, in its own session, with its HOME, its output and its
    window. env is its whole environment; capture=False leaves its output on ours; held holds
    the ending signals back at its start (die_with_parent_holding_endings)."""

    _count = 0

    def __init__(self, desktop, program, home, env, args=(), capture=True, held=False):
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
                                             preexec_fn=die_with_parent_holding_endings
                                             if held else die_with_parent)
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
