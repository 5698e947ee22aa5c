#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plinnet against the floor program, side by side in one run, on a virtual display of its own.

Every note is its own process, so each new note pays a whole program start; this measures what
that costs beyond the least Qt program that shows the same window. See bench/README.md.
"""

import argparse
import datetime
import json
import os
import platform
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

import count  # noqa: E402
import goals  # noqa: E402
from plinnet_desktop import store  # noqa: E402
from plinnet_desktop.desktop import Desktop, Service, SessionBus  # noqa: E402
from plinnet_desktop.wait import DesktopError, poll, read_line  # noqa: E402

RECORD_CHARS = 2048  # one saved note: the title field and its body
LONG_CHARS = 1024 * 1024  # a long note, in one line
CLK_TCK = os.sysconf("SC_CLK_TCK")


def log(*args):
    print(*args, file=sys.stderr, flush=True)


# --- The desktops -----------------------------------------------------------------------------

AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class AccessibilityBus(Service):
    """at-spi2-core's bus launcher on the session bus of its env, with the accessibility bus
    started at once, once it has told the display where that bus is (the root window's
    AT_SPI_BUS, which Qt reads first)."""

    def __init__(self, scratch, env, x):
        super().__init__(scratch, "at-spi-bus-launcher", env)
        self.x = x

    def launch(self):
        self.spawn([AT_SPI_LAUNCHER, "--launch-immediately"])
        poll(lambda: self.check_alive() and self.x.prop(self.x.root_window(), "AT_SPI_BUS"),
             30, "the accessibility bus to be announced on the root window")


class BenchDesktop(Desktop):
    """The bench's desktop: Xvfb and openbox. full adds what a user's desktop session runs and a
    Qt program connects to: a D-Bus session bus, the accessibility bus and a sound server."""

    def __init__(self, full=False, tray=False, name="bench"):
        super().__init__(size="1280x1024x24", tray=tray, sound=full, name=name)
        self.full = full

    def _tools(self):
        return super()._tools() + (["dbus-daemon", AT_SPI_LAUNCHER] if self.full else [])

    def _start(self):
        super()._start()
        if self.full:
            # Every program started from here on is told about the bus (base_env).
            self._bus = self._start_service(
                SessionBus(self.scratch, self.home_env(self.new_home("bus"))))
            self._start_service(AccessibilityBus(self.scratch, self.base_env(), self))

    def base_env(self):
        env = super().base_env()
        if self.full:
            env.pop("NO_AT_BRIDGE", None)  # a user's session does not turn accessibility off
        return env


def bench_desktop(full=False, tray=False, name="bench"):
    return BenchDesktop(full, tray, name + ("-full" if full else ""))


def configuration(full):
    return ("full desktop: session bus, accessibility bus, sound server" if full
            else "bare: no D-Bus, no sound server")


# --- Programs, stores and homes -------------------------------------------------------------

class BuiltPrograms:
    """The programs the bench runs and times, as built in the build folder."""

    PATHS = {"plinnet": "plinnet", "floor": "bench/plinnet_floor", "mapwatch": "bench/mapwatch",
             "keywatch": "bench/keywatch", "listops": "bench/listops",
             "resize_floor": "bench/plinnet_resizefloor", "gripwatch": "bench/gripwatch",
             "traywatch": "bench/traywatch", "tray_floor": "bench/plinnet_trayfloor",
             "typewatch": "bench/typewatch", "fork_floor": "bench/plinnet_forkfloor",
             "setwatch": "bench/setwatch"}

    def __init__(self, build):
        for name, path in self.PATHS.items():
            setattr(self, name, os.path.join(build, path))

    def missing(self):
        """The first program not built, or None."""
        return next((path for path in (getattr(self, name) for name in self.PATHS)
                     if not os.access(path, os.X_OK)), None)


class Context:
    """What each phase works with: the desktop, the built programs, and fresh temporary homes on
    the desktop, each with a copy of one of the seeded stores."""

    def __init__(self, desktop, built):
        self.desktop = desktop
        self.built = built
        self.templates = {}  # scenario -> store file to copy in, or None for no store

    def fresh(self, scenario):
        home = self.desktop.new_home()
        if self.templates.get(scenario):
            store.install_store(self.templates[scenario], home)
        return home

    def env(self, home):
        return self.desktop.home_env(home)


def saved_note(n):
    line = f"Line of saved note {n}: the quick brown fox jumps over the lazy dog."
    body = "\n".join([line] * (RECORD_CHARS // (len(line) + 1) + 1))
    return store.record(f"Saved note {n}", body)[:RECORD_CHARS]


def prepare_stores(ctx, counts):
    """The program makes the store itself on its first start; the saved notes (`counts` of
    RECORD_CHARS characters each, one store per count) go in after."""
    workdir = ctx.desktop.root
    home = ctx.fresh("none")
    ms, _, _ = mapwatch(ctx, ctx.built.plinnet, ctx.env(home))
    if ms is None:
        raise RuntimeError("plinnet did not show a window on its first start")
    src = home.store
    store.checkpoint(src)
    empty = os.path.join(workdir, "store-empty.sqlite")
    shutil.copy(src, empty)
    ctx.templates["empty"] = empty
    for count in counts:
        path = os.path.join(workdir, f"store-{count}.sqlite")
        shutil.copy(empty, path)
        store.seed_store(path, [saved_note(n) for n in range(1, count + 1)])
        ctx.templates[count] = path
    shutil.rmtree(home, ignore_errors=True)
    if 10000 not in counts:
        return
    # Note 1 of 10 000 asked for by the note that starts the copy.
    ctx.templates["reopen"] = os.path.join(workdir, "store-reopen.sqlite")
    shutil.copy(ctx.templates[10000], ctx.templates["reopen"])
    store.seed_store(ctx.templates["reopen"], IsNew=1)
    ctx.templates["long"] = os.path.join(workdir, "store-long.sqlite")
    shutil.copy(ctx.templates["empty"], ctx.templates["long"])
    store.seed_store(ctx.templates["long"], [store.record("Long", "x" * LONG_CHARS)], IsNew=1)


# --- Starting programs -----------------------------------------------------------------------

def mapwatch(ctx, program, env, keep=False, args=(), server=None):
    """Runs the program under mapwatch; returns (ms to map, pid, window) or (None, None, None).

    With keep, the program stays up and the running mapwatch is returned in place of the ms.
    With server (a launcher's socket), the launcher is asked for the program instead."""
    args = [ctx.built.mapwatch, *(["--keep"] if keep else []), "--timeout", "20000",
            *(["--server", server] if server else ["--", program, *args])]
    errlog = open(os.path.join(env["HOME"], "stderr.log"), "w")
    proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=errlog, text=True)
    errlog.close()
    line = proc.stdout.readline().split()
    if len(line) != 3:
        proc.wait()
        with open(os.path.join(env["HOME"], "stderr.log")) as f:
            log(f"{os.path.basename(program or server)} showed no window: "
                f"{f.read().strip()[-500:]}")
        return None, None, None
    ms, pid, window = float(line[0]), int(line[1]), line[2]
    if keep:
        return proc, pid, window
    proc.wait()
    return ms, pid, window


def stop(watchers_and_pids):
    for proc, pid in watchers_and_pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def keywatch(ctx, keysym, pid, new_process=False):
    """Presses and releases the key; returns (ms from the release to the window it brought up,
    the window's pid, the window id) or (None, None, None)."""
    argv = [ctx.built.keywatch, "--timeout", "20000",
            *(["--new-process"] if new_process else []), keysym, str(pid)]
    out = subprocess.run(argv, env=ctx.desktop.base_env(), capture_output=True, text=True,
                         timeout=60)
    line = out.stdout.split()
    if out.returncode != 0 or len(line) != 3:
        log(f"keywatch {keysym} {pid}: {out.stderr.strip()[-300:]}")
        return None, None, None
    return float(line[0]), int(line[1]), int(line[2], 16)


# --- Figures ---------------------------------------------------------------------------------

def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return statistics.median(values), min(values), max(values), len(values)


def measure_start(ctx, programs, scenario, runs, servers=()):
    """Start to window of each program, alternating; those named in servers are the sockets of
    launchers to ask instead. scenario is one for all, or a dict: each program's own."""
    def start(name):
        home = ctx.fresh(scenario[name] if isinstance(scenario, dict) else scenario)
        server = programs[name] if name in servers else None
        ms, _, _ = mapwatch(ctx, programs[name], ctx.env(home), server=server)
        shutil.rmtree(home, ignore_errors=True)
        return ms

    times = {name: [] for name in programs}
    for name in programs:  # one unrecorded start each warms the caches
        start(name)
    names = list(programs)
    for run in range(runs):
        # Alternate who goes first, so neither always follows the other.
        for name in (names if run % 2 == 0 else names[::-1]):
            ms = start(name)
            times[name].append(ms)
            time.sleep(0.05)
    return {name: summary(v) for name, v in times.items()}


def smaps_rollup(pid):
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[2] == "kB":
                fields[parts[0].rstrip(":")] = int(parts[1])
    return fields


def measure_memory(ctx, programs, notes, rounds, settle):
    pss = {name: [] for name in programs}
    dirty = {name: [] for name in programs}
    names = list(programs)
    for rnd in range(rounds):
        for name in (names if rnd % 2 == 0 else names[::-1]):
            home = ctx.fresh("empty")
            env = ctx.env(home)
            running = []
            try:
                for _ in range(notes):
                    proc, pid, _ = mapwatch(ctx, programs[name], env, keep=True)
                    if proc is None:
                        raise RuntimeError(f"{name} did not start")
                    running.append((proc, pid))
                time.sleep(settle)
                rollups = [smaps_rollup(pid) for _, pid in running]
                pss[name].append(sum(r["Pss"] for r in rollups) / 1024)
                dirty[name].append(sum(r["Private_Dirty"] for r in rollups) / 1024)
            except (RuntimeError, FileNotFoundError, KeyError) as e:
                log(f"memory, {notes} notes of {name}: {e}")
            finally:
                stop(running)
                shutil.rmtree(home, ignore_errors=True)
    return ({n: summary(v) for n, v in pss.items()}, {n: summary(v) for n, v in dirty.items()})


def task_counters(pid):
    """Per thread: (name, voluntary + involuntary context switches)."""
    counters = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return counters
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                status = dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)
        except (FileNotFoundError, ProcessLookupError):
            continue
        switches = int(status["voluntary_ctxt_switches"]) + int(
            status["nonvoluntary_ctxt_switches"])
        counters[tid] = (status["Name"].strip(), switches)
    return counters


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, in clock ticks


def wakeups(before, after):
    per_thread = {}
    for tid, (name, count) in after.items():
        start = before.get(tid, (name, 0))[1]
        per_thread[f"{name}[{tid}]"] = count - start
    return per_thread


def measure_idle(ctx, programs, settle, window, scenario="empty"):
    results = {}
    desktop = ctx.desktop
    for name, path in programs.items():
        home = ctx.fresh(scenario)
        env = ctx.env(home)
        proc, pid, win = mapwatch(ctx, path, env, keep=True)
        if proc is None:
            results[name] = None
            continue
        try:
            wid = int(win, 16)
            desktop.activate(wid, check=False)
            desktop.focus(wid, check=False)
            focused = desktop.focused_window() == wid
            t0 = task_counters(pid)
            time.sleep(settle)
            t1, c1 = task_counters(pid), cpu_ticks(pid)
            time.sleep(window)
            t2, c2 = task_counters(pid), cpu_ticks(pid)
            focused_after = desktop.focused_window() == wid
            settling = wakeups(t0, t1)
            settled = wakeups(t1, t2)
            results[name] = {
                "wakeups": sum(settled.values()) / window,
                "settling_wakeups": sum(settling.values()) / settle,
                "cpu_ms": (c2 - c1) * 1000 / CLK_TCK,
                "threads": {k: v / window for k, v in settled.items() if v},
                "focused": focused and focused_after,
            }
        finally:
            stop([(proc, pid)])
            shutil.rmtree(home, ignore_errors=True)
    return results


def run_listops(listops, env, *args):
    try:
        out = subprocess.run([listops, *map(str, args)], env=env, capture_output=True,
                             text=True, timeout=300)
    except subprocess.TimeoutExpired as e:
        log(f"listops {' '.join(map(str, args))}: no answer within {e.timeout:g} s")
        return []
    if out.returncode != 0:
        log(f"listops {' '.join(map(str, args))}: {out.stderr.strip()[-500:]}")
        return []
    return [float(x) for x in out.stdout.split()]


def measure_listops(ctx, listops, plinnet, processes, runs):
    """The saved-notes list on the real store. Each note is a new process, so a menu opening
    counts as the first one in its process; later ones are reported apart."""
    result = {"menu": {}, "menu_warm": {}}
    for n in (100, 1000, 10000):
        cold, warm = [], []
        for _ in range(processes):
            home = ctx.fresh(n)
            times = run_listops(listops, ctx.env(home), "menu", 3)
            shutil.rmtree(home, ignore_errors=True)
            if times:
                cold.append(times[0])
                warm.extend(times[1:])
        result["menu"][n], result["menu_warm"][n] = summary(cold), summary(warm)

    steps, shown = [], []
    for _ in range(processes):
        home = ctx.fresh("reopen")
        steps.extend(run_listops(listops, ctx.env(home), "reopen"))
        shutil.rmtree(home, ignore_errors=True)
    for _ in range(runs):
        home = ctx.fresh("reopen")
        ms, _, _ = mapwatch(ctx, plinnet, ctx.env(home))
        shown.append(ms)
        shutil.rmtree(home, ignore_errors=True)
    result["reopen_step"], result["reopen_shown"] = summary(steps), summary(shown)

    # A saved note of a megabyte in one line: the window, then its text laid out.
    shown = []
    for _ in range(max(3, runs // 4)):
        home = ctx.fresh("long")
        ms, _, _ = mapwatch(ctx, plinnet, ctx.env(home))
        shown.append(ms)
        shutil.rmtree(home, ignore_errors=True)
    result["long_shown"] = summary(shown)
    home = ctx.fresh("empty")
    result["long_put"] = summary(run_listops(listops, ctx.env(home), "put", LONG_CHARS))
    shutil.rmtree(home, ignore_errors=True)

    home = ctx.fresh(32766)
    result["save"] = summary(run_listops(listops, ctx.env(home), "save", runs))
    shutil.rmtree(home, ignore_errors=True)
    return result


GRIP_STEPS, GRIP_PIXELS, GRIP_PACE_MS = 200, 2, 8.0
GRIP_AT = (203, 108)  # the middle of a note's grip at (8, 8), 200 x 105


def measure_grip(ctx, programs, gripwatch, settle, quiet):
    """Holds a button on the grip (the resize floors: in their bottom-right corner) and times a
    scripted resize; then counts the wake-ups from 1 s after the release for quiet s. programs
    maps a name to (path, arguments)."""
    desktop = ctx.desktop
    results = {}
    for name, (path, args) in programs.items():
        home = ctx.fresh("empty")
        proc, pid, win = mapwatch(ctx, path, ctx.env(home), keep=True, args=args)
        if proc is None:
            results[name] = None
            continue
        try:
            # Focused and settled first, so that the caret has stopped blinking (plinnet) and
            # only the resize itself can wake the program afterwards.
            wid = int(win, 16)
            desktop.activate(wid, check=False)
            desktop.focus(wid, check=False)
            time.sleep(settle)
            desktop.run(["xdotool", "mousemove", *map(str, GRIP_AT), "mousedown", "1"])
            time.sleep(0.2)
            out = subprocess.run([gripwatch, win, str(GRIP_STEPS), str(GRIP_PIXELS),
                                  str(GRIP_PACE_MS)], env=ctx.env(home), capture_output=True,
                                 text=True, timeout=120)
            desktop.run(["xdotool", "mouseup", "1"])
            released = time.monotonic()
            times = [float(v) for v in out.stdout.split()]
            if out.returncode != 0 or not times:
                log(f"gripwatch on {name}: {out.stderr.strip()[-300:]}")
            time.sleep(max(0.0, released + 1.0 - time.monotonic()))
            t1 = task_counters(pid)
            time.sleep(quiet)
            t2 = task_counters(pid)
            results[name] = {
                "follow": summary([t for t in times if t >= 0]),
                "missed": sum(1 for t in times if t < 0),
                "after_release": sum(wakeups(t1, t2).values()) / quiet,
            }
        finally:
            desktop.run(["xdotool", "mouseup", "1"], check=False)
            stop([(proc, pid)])
            shutil.rmtree(home, ignore_errors=True)
    return results


def menu_openings(ctx, program, home, openings, args=()):
    """Starts program in home and opens its menu with Alt, openings times (Esc between them);
    the ms of each opening, the first the first in the process."""
    desktop = ctx.desktop
    times = []
    proc, pid, win = mapwatch(ctx, program, ctx.env(home), keep=True, args=args)
    if proc is None:
        return times
    try:
        # A note lists its saved notes once it is up; let that pass first.
        time.sleep(1.0)
        for _ in range(openings):
            desktop.activate(int(win, 16), check=False)
            ms, _, menu = keywatch(ctx, "Alt_L", pid)
            times.append(ms)
            if menu is None:
                break
            desktop.key("Escape")
            poll(lambda: not desktop.is_viewable(menu), 10, "the menu to close")
            time.sleep(0.1)
    finally:
        stop([(proc, pid)])
    return times


def measure_menu(ctx, programs, scenarios, processes, openings):
    """Alt released in a note to its menu mapped, against the floor popping up a menu built fresh
    with the same items. Each note is a new process, so the first opening in a process is the
    figure; the later ones are reported apart."""
    result = {}
    names = list(programs)
    for n, scenario in scenarios:
        cold = {name: [] for name in names}
        warm = {name: [] for name in names}
        for rnd in range(processes):
            for name in (names if rnd % 2 == 0 else names[::-1]):
                home = ctx.fresh(scenario)
                args = ("--menu", str(n)) if name == "floor" else ()
                times = menu_openings(ctx, programs[name], home, openings, args)
                shutil.rmtree(home, ignore_errors=True)
                for k, ms in enumerate(times):
                    (cold if k == 0 else warm)[name].append(ms)
        result[n] = ({k: summary(v) for k, v in cold.items()},
                     {k: summary(v) for k, v in warm.items()})
    return result


def measure_new_note(ctx, plinnet, floor, runs):
    """F2 released in a note to the new note's window mapped, against the floor's start (exec to
    window) in the same run, alternating."""
    desktop = ctx.desktop
    home = ctx.fresh("empty")
    env = ctx.env(home)
    times = {"plinnet": [], "floor": []}
    proc, pid, win = mapwatch(ctx, plinnet, env, keep=True)
    if proc is None:
        return {k: None for k in times}
    try:
        time.sleep(1.0)
        for run in range(runs + 1):  # the first of each warms the caches and is not recorded
            for name in (("plinnet", "floor") if run % 2 == 0 else ("floor", "plinnet")):
                if name == "plinnet":
                    desktop.activate(int(win, 16), check=False)
                    ms, new_pid, _ = keywatch(ctx, "F2", pid, new_process=True)
                    if new_pid is not None:
                        os.kill(new_pid, signal.SIGKILL)
                else:
                    floor_home = ctx.fresh("empty")
                    ms, _, _ = mapwatch(ctx, floor, ctx.env(floor_home))
                    shutil.rmtree(floor_home, ignore_errors=True)
                if run:
                    times[name].append(ms)
                time.sleep(0.1)
    finally:
        stop([(proc, pid)])
        shutil.rmtree(home, ignore_errors=True)
    return {k: summary(v) for k, v in times.items()}


TYPE_KEYS, TYPE_PACE_MS = 20, 150.0


def measure_typing(ctx, programs, typewatch, processes):
    """A key typed into a fresh, focused note (the floor: its QPlainTextEdit), from the press to
    the glyph's pixels on the X server; TYPE_KEYS presses per process, alternating who goes
    first."""
    desktop = ctx.desktop
    times = {name: [] for name in programs}
    names = list(programs)
    for rnd in range(processes):
        for name in (names if rnd % 2 == 0 else names[::-1]):
            home = ctx.fresh("empty")
            proc, pid, win = mapwatch(ctx, programs[name], ctx.env(home), keep=True)
            if proc is None:
                continue
            try:
                wid = int(win, 16)
                desktop.activate(wid, check=False)
                desktop.focus(wid, check=False)
                time.sleep(1.0)  # the note lists its saved notes once it is up
                out = subprocess.run([typewatch, win, "m", str(TYPE_KEYS), str(TYPE_PACE_MS)],
                                     env=ctx.env(home), capture_output=True, text=True,
                                     timeout=120)
                values = [float(v) for v in out.stdout.split()]
                if out.returncode != 0 or not values or min(values) < 0:
                    log(f"typewatch on {name}: {out.stdout.strip()} {out.stderr.strip()[-300:]}")
                times[name].extend(v for v in values if v >= 0)
            finally:
                stop([(proc, pid)])
                shutil.rmtree(home, ignore_errors=True)
    return {name: summary(v) for name, v in times.items()}


def measure_fork(ctx, built, runs, notes, rounds):
    """The experiment: the floor's window forked from a launcher that has loaded the libraries
    and read fontconfig, against the floor started by exec, alternating; then the PSS and
    private dirty memory of notes such windows with the launcher's own added."""
    home = ctx.fresh("empty")
    env = ctx.env(home)
    socket_path = os.path.join(home, "runtime", "forkfloor")
    launcher = subprocess.Popen([built.fork_floor, socket_path], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                start_new_session=True)
    result = {"start": None, "pss": None, "dirty": None}
    try:
        read_line(launcher.stdout, "the fork launcher to listen", 30)
        result["start"] = measure_start(ctx, {"plinnet": socket_path, "floor": built.floor},
                                        "empty", runs, servers=("plinnet",))
        pss, dirty = [], []
        for _ in range(rounds):
            running = []
            try:
                for _ in range(notes):
                    proc, pid, _ = mapwatch(ctx, None, env, keep=True, server=socket_path)
                    if proc is None:
                        raise RuntimeError("the launcher's window did not show")
                    running.append((proc, pid))
                time.sleep(3.0)
                rollups = [smaps_rollup(pid) for _, pid in running]
                rollups.append(smaps_rollup(launcher.pid))
                pss.append(sum(r["Pss"] for r in rollups) / 1024)
                dirty.append(sum(r["Private_Dirty"] for r in rollups) / 1024)
            except (RuntimeError, FileNotFoundError, KeyError) as e:
                log(f"fork experiment, memory: {e}")
            finally:
                stop(running)
        result["pss"], result["dirty"] = summary(pss), summary(dirty)
    except DesktopError as e:
        log(f"fork experiment: {e}")
    finally:
        launcher.kill()
        launcher.wait()
        shutil.rmtree(home, ignore_errors=True)
    return result


def measure_count(ctx, programs, runs):
    """Instructions from exec to the first paint (count.py), empty store."""
    result = {}
    for name, path in programs.items():
        try:
            result[name] = summary(count.count(ctx.desktop, path, runs,
                                               ctx.templates["empty"] if name == P else None))
        except DesktopError as e:
            log(f"instructions of {name}: {e}")
            result[name] = None
    return result


TRAY_ROUNDS = 15
HIDE_AT = (160, 9)  # the hide button of a note at its opening size; anywhere in the floor


def measure_tray(built, programs, rounds, settle, window):
    """On a desktop with a tray host: hides the window by a click on its hide button and brings
    it back by a click on its icon, rounds times; then hides it once more and counts its
    wake-ups. The floor does the same with a plain window and a stand-in for the icon."""
    results = {}
    with Desktop(size="1280x1024x24", tray=True, name="bench-tray") as desktop:
        ctx = Context(desktop, built)
        for name, path in programs.items():
            home = ctx.fresh("none")
            env = ctx.env(home)
            proc, pid, win = mapwatch(ctx, path, env, keep=True)
            if proc is None:
                results[name] = None
                continue
            tray = desktop.trayer_window() if name == "plinnet" else desktop.root_window()
            try:
                time.sleep(2.0)
                out = subprocess.run([built.traywatch, win, str(pid), str(tray), *map(str, HIDE_AT),
                                      str(rounds)], env=env, capture_output=True, text=True,
                                     timeout=120)
                times = [float(v) for v in out.stdout.split()]
                if out.returncode != 0 or len(times) != 2 * rounds or min(times) < 0:
                    log(f"traywatch on {name}: {out.stdout.strip()} {out.stderr.strip()[-300:]}")
                hide, restore = times[0::2], times[1::2]
                x, y = 8 + HIDE_AT[0], 8 + HIDE_AT[1]
                desktop.run(["xdotool", "mousemove", str(x - 1), str(y), "mousemove", str(x),
                             str(y), "click", "1"])
                time.sleep(settle)
                t1, c1 = task_counters(pid), cpu_ticks(pid)
                time.sleep(window)
                t2, c2 = task_counters(pid), cpu_ticks(pid)
                results[name] = {
                    "hide": summary([t for t in hide if t >= 0]),
                    "restore": summary([t for t in restore if t >= 0]),
                    "hidden_visible": desktop.is_viewable(int(win, 16)),
                    "hidden_wakeups": sum(wakeups(t1, t2).values()) / window,
                    "hidden_cpu_ms": (c2 - c1) * 1000 / CLK_TCK,
                    "hidden_threads": {k: v for k, v in wakeups(t1, t2).items() if v},
                }
            finally:
                stop([(proc, pid)])
                shutil.rmtree(home, ignore_errors=True)
    return results

SET_NOTES, SET_ROUNDS, BUS_SETTLE = 20, 3, 2.0


def task_cpu_ns(pid):
    """CPU time of the process's living threads, in ns (each thread's schedstat)."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def setwatch(ctx, mode, ids, argv, env):
    """Runs argv under setwatch; (ms to the last of ids done, the command's exit status)."""
    out = subprocess.run([ctx.built.setwatch, mode, *map(str, ids), "--", *argv], env=env,
                         capture_output=True, text=True, timeout=120)
    line = out.stdout.split()
    if out.returncode != 0 or len(line) != 3:
        log(f"setwatch {mode} {' '.join(argv[1:])}: {out.stderr.strip()[-300:]}")
        return None, None
    return float(line[0]), int(line[2])


def measure_note_set(built, runs):
    """The commands over every open note, on a desktop with a tray host and a session bus:
    --show-all over SET_NOTES hidden notes (the command's exec to the last window mapped),
    --close-all over SET_NOTES notes each holding a text (to the last process gone, and every
    text then in the saved list), and what the bus connection costs a note's start: its threads'
    CPU time BUS_SETTLE s after its window, with the bus and without one, alternating."""
    result = {"show": [], "hide": [], "close": [], "saved": True}
    with Desktop(size="1280x1024x24", tray=True, name="bench-set") as desktop:
        ctx = Context(desktop, built)
        bus = desktop.start_session_bus()
        home = desktop.new_home("set")
        env = {**desktop.home_env(home), "DBUS_SESSION_BUS_ADDRESS": bus}
        plinnet = built.plinnet
        saved = 0
        for _ in range(SET_ROUNDS):
            notes = []
            for i in range(SET_NOTES):
                note = desktop.start_note(plinnet, home=home, env=env)
                desktop.activate(note.window, check=False)
                desktop.type_text(f"Bench note {saved + i + 1}")
                notes.append(note)
            poll(lambda: len(open_notes(plinnet, env)) == SET_NOTES, 60,
                 f"{SET_NOTES} notes on the session bus")
            for _ in range(runs):
                hidden, status = setwatch_unmapped(ctx, desktop, notes, plinnet, env)
                result["hide"].append(hidden if status == 0 else None)
                ms, status = setwatch(ctx, "mapped", [n.window for n in notes],
                                      [plinnet, "--show-all"], env)
                result["show"].append(ms if status == 0 else None)
            ms, status = setwatch(ctx, "gone", [n.pid for n in notes],
                                  [plinnet, "--close-all"], env)
            result["close"].append(ms if status == 0 else None)
            for note in notes:
                note.wait_exit(30)
            saved += SET_NOTES
            records = store.saved_notes(home.store)
            # Closed at once, they save in whatever order they get to the store.
            lines = sorted((r or "").rsplit("Bench note ", 1)[-1] for r in records)
            result["saved"] &= lines == sorted(str(n) for n in range(1, saved + 1))

        cpu = {"bus": [], "none": []}
        for run in range(runs):
            for kind in (("bus", "none") if run % 2 == 0 else ("none", "bus")):
                own = desktop.new_home()
                note_env = {**desktop.home_env(own),
                            **({"DBUS_SESSION_BUS_ADDRESS": bus} if kind == "bus" else {})}
                note = desktop.start_note(plinnet, home=own, env=note_env)
                time.sleep(BUS_SETTLE)
                cpu[kind].append(task_cpu_ns(note.pid) / 1e6)
                note.stop()
                shutil.rmtree(own, ignore_errors=True)
    return {"show": summary(result["show"]), "hide": summary(result["hide"]),
            "close": summary(result["close"]), "saved": result["saved"],
            "cpu": {P: summary(cpu["bus"]), F: summary(cpu["none"])}}


def open_notes(plinnet, env):
    out = subprocess.run([plinnet, "--list-open", "--json"], env=env, capture_output=True,
                         text=True, timeout=60)
    try:
        return json.loads(out.stdout) if out.returncode == 0 else []
    except ValueError:
        return []


def setwatch_unmapped(ctx, desktop, notes, plinnet, env):
    """--hide-all: its own run time, then every window polled until none is viewable."""
    began = time.monotonic()
    out = subprocess.run([plinnet, "--hide-all"], env=env, capture_output=True, text=True,
                         timeout=120)
    took = (time.monotonic() - began) * 1000
    if out.returncode != 0:
        log(f"--hide-all: {out.returncode} {out.stderr.strip()[-300:]}")
    poll(lambda: not any(desktop.is_viewable(n.window) for n in notes), 60,
         f"the {len(notes)} notes' windows unmapped after --hide-all")
    return took, out.returncode


SYNC_NOTES, SYNC_CHANGES = 1000, 10


def listed_count(path):
    """The saved-notes count in the store at path, read alone."""
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    try:
        row = con.execute("SELECT value FROM settings WHERE app = ? AND section = ? AND key = ?",
                          store.key("Notes")).fetchone()
        return int(row[0]) if row else 0
    finally:
        con.close()


def set_sync_folder(plinnet, env, folder):
    out = subprocess.run([plinnet, "--sync-folder", folder], env=env, capture_output=True,
                         text=True, timeout=300)
    if out.returncode != 0:
        raise DesktopError(f"--sync-folder {folder}: {out.stderr.strip()[-300:]}")


def measure_sync(ctx, args):
    """The sync folder with SYNC_NOTES saved notes in it, against the same store without one:
    the first Alt to the note menu in a note, and start to window, alternating; then the idle
    wake-ups of a note with sync on, and a file dropped into the folder (written under a temporary
    name and renamed, as sync tools do) to the list of the open note holding it, SYNC_CHANGES
    times."""
    plinnet = ctx.built.plinnet
    root = ctx.desktop.root
    home = ctx.fresh(SYNC_NOTES)
    set_sync_folder(plinnet, ctx.env(home), os.path.join(root, "sync-shared"))
    store.checkpoint(home.store)
    ctx.templates["sync"] = os.path.join(root, "store-sync.sqlite")
    shutil.copy(home.store, ctx.templates["sync"])
    shutil.rmtree(home, ignore_errors=True)
    result = {}

    scenarios = {"sync": "sync", "plain": SYNC_NOTES}
    menus = {name: [] for name in scenarios}
    for rnd in range(args.list_processes):
        for name in (("sync", "plain") if rnd % 2 == 0 else ("plain", "sync")):
            home = ctx.fresh(scenarios[name])
            times = menu_openings(ctx, plinnet, home, 1)
            shutil.rmtree(home, ignore_errors=True)
            menus[name].extend(times[:1])
    result["menu"] = {P: summary(menus["sync"]), F: summary(menus["plain"])}
    result["start"] = measure_start(ctx, {"sync": plinnet, "plain": plinnet}, scenarios,
                                    args.runs)
    result["idle"] = measure_idle(ctx, {P: plinnet}, args.settle, args.idle_window,
                                  "sync").get(P)

    home = ctx.fresh("sync")
    folder = os.path.join(root, "sync-changes")
    env = ctx.env(home)
    set_sync_folder(plinnet, env, folder)
    proc, pid, _ = mapwatch(ctx, plinnet, env, keep=True)
    reached = []
    try:
        time.sleep(2.0)
        for k in range(SYNC_CHANGES):
            before = listed_count(home.store)
            temp = os.path.join(folder, f".Bench change {k}.txt.tmp")
            with open(temp, "w") as f:
                f.write(f"A change from another computer, number {k}.")
            began = time.monotonic()
            os.rename(temp, os.path.join(folder, f"Bench change {k}.txt"))
            try:
                poll(lambda: listed_count(home.store) > before, 10,
                     f"the file Bench change {k}.txt in the list", interval=0.002)
                reached.append((time.monotonic() - began) * 1000)
            except DesktopError as e:
                log(f"sync: {e}")
                reached.append(None)
            time.sleep(0.5)
    finally:
        stop([(proc, pid)])
        shutil.rmtree(home, ignore_errors=True)
    result["reached"] = summary(reached)
    return result


# --- The run ---------------------------------------------------------------------------------

def parse_args(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=21, help="starts per program and store")
    ap.add_argument("--memory-rounds", type=int, default=3)
    ap.add_argument("--settle", type=float, default=float(goals.IDLE_SETTLE),
                    help="idle: seconds before measuring")
    ap.add_argument("--idle-window", type=float, default=30.0, help="idle: seconds measured")
    ap.add_argument("--list-processes", type=int, default=7,
                    help="list operations: notes started per figure")
    ap.add_argument("--grip-quiet", type=float, default=5.0,
                    help="grip: seconds of wake-ups counted from 1 s after the release")
    ap.add_argument("--tray-rounds", type=int, default=TRAY_ROUNDS,
                    help="tray: hides and restores per program")
    ap.add_argument("--count-runs", type=int, default=3,
                    help="instructions to the first paint: valgrind runs per program")
    ap.add_argument("--type-processes", type=int, default=4,
                    help="typing: notes started per program")
    ap.add_argument("--quick", action="store_true", help="few runs, short idle: a smoke run")
    ap.add_argument("--only-note-set", action="store_true",
                    help="only the commands over every open note and the bus's start cost")
    ap.add_argument("--only-sync", action="store_true", help="only the sync folder's rows")
    args = ap.parse_args(argv)
    if args.quick:
        args.runs, args.memory_rounds, args.settle, args.idle_window = 3, 1, 2.0, 5.0
        args.list_processes, args.grip_quiet, args.tray_rounds = 2, 2.0, 5
        args.count_runs, args.type_processes = 1, 1
    return args


class Configuration:
    """The figures measured on each desktop: the bare one and the full one."""

    start = memory = idle = instructions = None


class Figures:
    """Every phase's figures, as its measure_*() returned them; bare and full are
    Configurations."""

    lists = grip = menus = new_note = tray = typing = fork = note_set = sync = None

    def __init__(self):
        self.bare, self.full = Configuration(), Configuration()


# (scenario, label) of the start-to-window figures, in the table's order; the first start ever is
# measured on the bare desktop only
START_SCENARIOS = (("none", "first start, no store yet"), ("empty", "empty store"),
                   (1000, "1 000 saved notes"))
FULL_START_SCENARIOS = START_SCENARIOS[1:]
MEMORY_NOTES = (1, 10)
MENU_SAVED = ((0, "0"), (1000, "1 000"), (10000, "10 000"))  # N and its label
LIST_SAVED = ((100, "100"), (1000, "1 000"), (10000, "10 000"))


def measure_configuration(ctx, args, config, full):
    """Start, memory, idle and the instructions to the first paint, on this desktop."""
    built = ctx.built
    programs = {"plinnet": built.plinnet, "floor": built.floor}
    where = "full desktop" if full else "bare desktop"
    config.start = {}
    for scenario, label in (FULL_START_SCENARIOS if full else START_SCENARIOS):
        log(f"bench: {where}: start to window, {label}, {args.runs} runs each")
        config.start[scenario] = measure_start(ctx, programs, scenario, args.runs)
    config.memory = {}
    for notes in MEMORY_NOTES:
        log(f"bench: {where}: memory with {notes} notes open")
        config.memory[notes] = measure_memory(ctx, programs, notes, args.memory_rounds,
                                              settle=3.0)
    log(f"bench: {where}: idle, {args.settle:g} s to settle then {args.idle_window:g} s measured")
    config.idle = measure_idle(ctx, programs, args.settle, args.idle_window)
    log(f"bench: {where}: instructions to the first paint, {args.count_runs} valgrind runs each")
    config.instructions = measure_count(ctx, programs, args.count_runs)


def measure_on_the_desktop(built, args, figures):
    """Every phase but the tray's and the full desktop's, on one desktop without a tray host."""
    programs = {"plinnet": built.plinnet, "floor": built.floor}
    with bench_desktop(full=False) as desktop:
        ctx = Context(desktop, built)
        log(f"bench: display {desktop.display}; preparing stores")
        prepare_stores(ctx, [100, 1000, 10000, 32766])
        measure_configuration(ctx, args, figures.bare, full=False)

        log("bench: saved-notes list operations")
        figures.lists = measure_listops(ctx, built.listops, built.plinnet, args.list_processes,
                                        args.runs)

        log(f"bench: grip, {GRIP_STEPS} steps of {GRIP_PIXELS} px every {GRIP_PACE_MS:g} ms")
        figures.grip = measure_grip(ctx, {"plinnet": (built.plinnet, ()),
                                          "floor": (built.resize_floor, ()),
                                          "window manager": (built.resize_floor, ("--system",))},
                                    built.gripwatch, settle=7.0, quiet=args.grip_quiet)
        log(f"bench: typing, {args.type_processes} notes each, {TYPE_KEYS} keys each")
        figures.typing = measure_typing(ctx, programs, built.typewatch, args.type_processes)
        log(f"bench: Alt to the note menu, {args.list_processes} notes each, 3 openings each")
        figures.menus = measure_menu(ctx, programs, ((0, "empty"), (1000, 1000), (10000, 10000)),
                                     args.list_processes, 3)
        log(f"bench: F2 to the new note, {args.runs} runs")
        figures.new_note = measure_new_note(ctx, built.plinnet, built.floor, args.runs)
        log(f"bench: the sync folder with {SYNC_NOTES} notes")
        figures.sync = measure_sync(ctx, args)
        log(f"bench: the fork experiment, {args.runs} starts each, 10 windows")
        figures.fork = measure_fork(ctx, built, args.runs, 10, args.memory_rounds)


def measure_on_the_full_desktop(built, args, figures):
    with bench_desktop(full=True) as desktop:
        ctx = Context(desktop, built)
        log(f"bench: full desktop on display {desktop.display}; preparing stores")
        prepare_stores(ctx, [1000])
        measure_configuration(ctx, args, figures.full, full=True)


def measure_all(built, args):
    figures = Figures()
    measure_on_the_desktop(built, args, figures)
    measure_on_the_full_desktop(built, args, figures)
    log(f"bench: hiding to the tray and back, {args.tray_rounds} rounds")
    figures.tray = measure_tray(built, {"plinnet": built.plinnet, "floor": built.tray_floor},
                                args.tray_rounds, args.settle, args.idle_window)
    log(f"bench: every open note at once, {SET_ROUNDS} sets of {SET_NOTES} notes")
    figures.note_set = measure_note_set(built, max(3, args.runs // 4))
    return figures


# --- The table -------------------------------------------------------------------------------

P, F = "plinnet", "floor"


def fmt(s, digits=1, scale=1):
    if s is None:
        return "failed"
    med, lo, hi = (v * scale for v in s[:3])
    return f"{med:.{digits}f} ({lo:.{digits}f}–{hi:.{digits}f})"


def ratio(a, b, digits=2):
    if a is None or b is None or b[0] == 0:
        return "–"
    return f"{a[0] / b[0]:.{digits}f}"


def median(s):
    return None if s is None else s[0]


def verdict(ok):
    return "met" if ok else "missed"


def one(v, key, digits):
    """One figure of a phase that gave a dict per program, or "failed"."""
    return "failed" if v is None else f"{v[key]:.{digits}f}"


def figure(v, key):
    return None if v is None else v[key]


def ratio_row(label, pair, goal=None):
    """A row of plinnet against the floor, judged by goal's limit on their ratio if given."""
    p, f = pair[P], pair[F]
    return (label, fmt(p), fmt(f), ratio(p, f), goal.column if goal else "–",
            verdict(goal.met_ratio(median(p), median(f))) if goal else "–")


def configuration_rows(config, args, full):
    """Start, instructions, memory and idle on one desktop; the full desktop's rows say so."""
    where = ", full desktop" if full else ""
    # The first start ever is informative; the goal is on the others.
    rows = [ratio_row(f"Start to window, {label}{where} (ms)", config.start[scenario],
                      goals.START if scenario != "none" else None)
            for scenario, label in (FULL_START_SCENARIOS if full else START_SCENARIOS)]
    ip, iff = config.instructions.get(P), config.instructions.get(F)
    rows.append((f"Instructions from exec to the first paint, empty store{where} (M)",
                 fmt(ip, 2, 1e-6), fmt(iff, 2, 1e-6), ratio(ip, iff, 3),
                 goals.INSTRUCTIONS.column,
                 verdict(goals.INSTRUCTIONS.met_ratio(median(ip), median(iff)))))

    def notes_open(notes):
        return f"{notes} note{'s' if notes > 1 else ''} open"
    rows += [ratio_row(f"PSS, {notes_open(notes)}{where} (MB)", config.memory[notes][0],
                       goals.PSS if notes == 10 else None) for notes in MEMORY_NOTES]
    rows += [ratio_row(f"Private dirty, {notes_open(notes)}{where} (MB)",
                       config.memory[notes][1], goals.DIRTY if notes == 1 else None)
             for notes in MEMORY_NOTES]

    ip, iff = config.idle.get(P), config.idle.get(F)
    wake_ratio = ("–" if ip is None or iff is None or iff["wakeups"] == 0
                  else f"{ip['wakeups'] / iff['wakeups']:.2f}")
    return rows + [
        (f"Idle wake-ups per s, focused, {args.idle_window:g} s after {args.settle:g} s{where}",
         one(ip, "wakeups", 2), one(iff, "wakeups", 2), wake_ratio, goals.IDLE_WAKEUPS.column,
         verdict(goals.IDLE_WAKEUPS.met(figure(ip, "wakeups")))),
        (f"Idle CPU, utime+stime over {args.idle_window:g} s{where} (ms)", one(ip, "cpu_ms", 0),
         one(iff, "cpu_ms", 0), "–", goals.IDLE_CPU.column,
         verdict(goals.IDLE_CPU.met(figure(ip, "cpu_ms")))),
    ]


def key_rows(figures):
    rows = [ratio_row(f"Alt release to the note menu mapped, N = {label}, first opening (ms)",
                      figures.menus[n][0], goals.MENU if n == 1000 else None)
            for n, label in MENU_SAVED]
    rows.append(ratio_row("F2 release to the new note's window; floor: start to window (ms)",
                          figures.new_note, goals.NEW_NOTE))
    return rows


def list_rows(figures):
    lists = figures.lists

    def row(label, value, goal=None):
        return (label, fmt(value), "–", "–", goal.column if goal else "–",
                verdict(goal.met(median(value))) if goal else "–")
    rows = [row(f"Note menu and saved-notes submenu, N = {label}, first opening (ms)",
                lists["menu"][n]) for n, label in LIST_SAVED]
    return rows + [
        row("Reopen note 1 of 10 000, start to window (ms)", lists["reopen_shown"], goals.REOPEN),
        row("Reopen note 1 of 10 000, the store steps alone (ms)", lists["reopen_step"]),
        row("Reopen a note of 1 MiB in one line, start to window (ms)", lists["long_shown"],
            goals.LONG_NOTE),
        row("A text of 1 MiB in one line, put in a shown note and painted (ms)",
            lists["long_put"]),
        row("Save on close as note 32 767 (ms)", lists["save"], goals.SAVE),
    ]


def grip_rows(figures, args):
    gp, gf = figures.grip.get(P), figures.grip.get(F)
    gpf, gff = figure(gp, "follow"), figure(gf, "follow")
    grip_ok = goals.GRIP.met(median(gpf)) and goals.GRIP_RATIO.met_ratio(median(gpf), median(gff))
    gw = figure(figures.grip.get("window manager"), "follow")
    return [
        (f"Grip follow, pointer motion to new size, {GRIP_STEPS} steps (ms)", fmt(gpf, 2),
         fmt(gff, 2), ratio(gpf, gff), f"{goals.GRIP.column} and {goals.GRIP_RATIO.column}",
         verdict(grip_ok)),
        ("Grip follow; floor: the window manager resizing the floor (ms)", fmt(gpf, 2),
         fmt(gw, 2), ratio(gpf, gw), "–", "–"),
        (f"Wake-ups per s after the grip's release, from 1 s for {args.grip_quiet:g} s",
         one(gp, "after_release", 2), one(gf, "after_release", 2), "–",
         goals.AFTER_RELEASE.column,
         verdict(gp is not None and goals.AFTER_RELEASE.met(gp["after_release"]))),
    ]


def tray_rows(figures, args):
    tp, tf = figures.tray.get(P), figures.tray.get(F)
    tph, tfh = figure(tp, "hide"), figure(tf, "hide")
    tpr, tfr = figure(tp, "restore"), figure(tf, "restore")
    return [
        ("Hide: release on the hide button to the window unmapped and the icon docked (ms)",
         fmt(tph), fmt(tfh), ratio(tph, tfh), "–", "–"),
        ("Restore: left-button release on the icon to the window mapped (ms)", fmt(tpr),
         fmt(tfr), ratio(tpr, tfr), f"{goals.RESTORE.column} and {goals.RESTORE_RATIO.column}",
         verdict(goals.RESTORE.met(median(tpr))
                 and goals.RESTORE_RATIO.met_ratio(median(tpr), median(tfr)))),
        (f"Wake-ups per s of a hidden note, {args.idle_window:g} s after {args.settle:g} s",
         one(tp, "hidden_wakeups", 2), one(tf, "hidden_wakeups", 2), "–",
         goals.HIDDEN_WAKEUPS.column,
         verdict(tp is not None and not tp["hidden_visible"]
                 and goals.HIDDEN_WAKEUPS.met(tp["hidden_wakeups"])
                 and tp["hidden_cpu_ms"] == 0)),
    ]


def typing_rows(figures):
    return [ratio_row("Typing, key press to the glyph's pixels on the X server (ms)",
                      figures.typing, goals.TYPING)]


def fork_rows(figures):
    """The experiment: informative, no goal."""
    fork = figures.fork
    floor10 = figures.bare.memory[10]
    return [
        ratio_row("Experiment: the floor forked by a warm launcher; floor: exec'd (ms)",
                  fork["start"] or {P: None, F: None}),
        ratio_row("Experiment: PSS of 10 forked floors and their launcher; floor: 10 exec'd (MB)",
                  {P: fork["pss"], F: floor10[0][F]}),
        ratio_row("Experiment: private dirty of the same (MB)",
                  {P: fork["dirty"], F: floor10[1][F]}),
    ]


def note_set_rows(figures):
    """Informative: no floor does these."""
    v = figures.note_set

    def row(label, value):
        return (label, fmt(value), "–", "–", "–", "–")
    return [
        row(f"--show-all over {SET_NOTES} hidden notes, exec to the last window mapped (ms)",
            v["show"]),
        row(f"--hide-all over {SET_NOTES} notes, the command's own run (ms)", v["hide"]),
        row(f"--close-all over {SET_NOTES} notes, exec to the last process gone (ms); every "
            f"text saved: {'yes' if v['saved'] else 'NO'}", v["close"]),
        ratio_row(f"A note's CPU to {BUS_SETTLE:g} s after its window, with a session bus; "
                  f"floor: the same note without one (ms)", v["cpu"]),
    ]


def sync_rows(figures, args):
    v = figures.sync
    st = v["start"]
    idle = v["idle"]
    return [
        ratio_row("Alt to the note menu, 1 000 saved notes in a sync folder, first opening; "
                  f"floor: the same notes without one (ms)", v["menu"], goals.SYNC_MENU),
        ratio_row("Start to window, 1 000 saved notes in a sync folder; floor: the same "
                  f"notes without one (ms)", {P: st["sync"], F: st["plain"]}),
        ("A file dropped into the sync folder to the list of the open note (ms)",
         fmt(v["reached"]), "–", "–", goals.SYNC_REACH.column,
         verdict(goals.SYNC_REACH.met(median(v["reached"])))),
        (f"Idle wake-ups per s with a sync folder, {args.idle_window:g} s after {args.settle:g} s",
         one(idle, "wakeups", 2), "–", "–", goals.IDLE_WAKEUPS.column,
         verdict(goals.IDLE_WAKEUPS.met(figure(idle, "wakeups")))),
    ]


def table_rows(figures, args):
    return (configuration_rows(figures.bare, args, False) +
            configuration_rows(figures.full, args, True) + key_rows(figures) +
            list_rows(figures) + grip_rows(figures, args) + typing_rows(figures) +
            tray_rows(figures, args) + fork_rows(figures) + note_set_rows(figures) +
            sync_rows(figures, args))


def print_heading(args, took):
    qt = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, text=True).stdout.strip()
    print(f"## Plinnet against the floor, {datetime.date.today().isoformat()}")
    print()
    print(f"{platform.node()}, {os.cpu_count()} cores, Linux {platform.release()}, "
          f"Qt {qt or '?'}; Xvfb + openbox; bare: no D-Bus, no sound server; full desktop: a "
          f"session bus, the accessibility bus and a sound server. "
          f"Start: median (min–max) of {args.runs} interleaved runs, fresh home each; memory: "
          f"{args.memory_rounds} rounds, empty store; instructions: median of "
          f"{args.count_runs} callgrind runs. Took {took:.0f} s.")
    print()


def print_table(rows):
    header = ("Figure", "plinnet", "floor", "plinnet / floor", "Goal", "Result")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join(["---"] * len(header)) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


def print_details(figures):
    """The lines under the table: what the rows sum up or leave out."""
    print()
    for config, where in ((figures.bare, "bare"), (figures.full, "full desktop")):
        for name in (P, F):
            v = config.idle.get(name)
            if v is None:
                continue
            threads = ", ".join(f"{k} {n:.2f}" for k, n in sorted(v["threads"].items()))
            print(f"- Idle {name}, {where}: {v['settling_wakeups']:.2f} wake-ups/s while "
                  f"settling; per thread after: {threads or 'none'}; focus held: "
                  f"{'yes' if v['focused'] else 'NO'}")
    warm = "; ".join(f"N = {n}: {fmt(figures.lists['menu_warm'][n])}" for n, _ in LIST_SAVED)
    print(f"- Menu openings after the first in the same note, ms: {warm}")
    missed = ", ".join(f"{n} {v['missed']}" for n, v in figures.grip.items() if v is not None)
    print(f"- Grip: the floor resizes itself, one resize per motion of its mouse with the "
          f"button held; steps that brought no new size within 200 ms: "
          f"{missed or 'none measured'}")
    later = "; ".join(f"N = {n}: plinnet {fmt(figures.menus[n][1][P])}, "
                      f"floor {fmt(figures.menus[n][1][F])}" for n, _ in MENU_SAVED)
    print(f"- Alt to the note menu, openings after the first in the same note, ms: {later}")
    tp = figures.tray.get(P)
    print("- Tray: the floor hides a plain window and shows a 22 px stand-in window for the "
          "icon, and back; the icon is found by polling the tray host's windows every 0.2 ms. "
          "Hidden note: CPU over the window "
          f"{one(tp, 'hidden_cpu_ms', 0)} ms, window unmapped: "
          f"{'no' if tp is None or tp['hidden_visible'] else 'yes'}")


def main(argv=None):
    args = parse_args(argv)
    built = BuiltPrograms(os.path.abspath(args.build))
    missing = built.missing()
    if missing:
        sys.exit(f"bench: {missing} is missing; build first (bench/run.sh builds it)")
    began = time.monotonic()
    if args.only_note_set:
        figures = Figures()
        figures.note_set = measure_note_set(built, max(3, args.runs // 4))
        print_heading(args, time.monotonic() - began)
        print_table(note_set_rows(figures))
        return 0
    if args.only_sync:
        figures = Figures()
        with bench_desktop(full=False, name="bench-sync") as desktop:
            ctx = Context(desktop, built)
            prepare_stores(ctx, [SYNC_NOTES])
            figures.sync = measure_sync(ctx, args)
        print_heading(args, time.monotonic() - began)
        print_table(sync_rows(figures, args))
        return 0
    figures = measure_all(built, args)
    print_heading(args, time.monotonic() - began)
    print_table(table_rows(figures, args))
    print_details(figures)
    return 0


if __name__ == "__main__":
    sys.exit(main())
