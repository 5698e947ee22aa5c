#!/usr/bin/env python3
"""Plinnet against the floor program, side by side in one run, on a virtual display of its own.

Every note is its own process, so each new note pays a whole program start; this measures what
that costs beyond the least Qt program that shows the same window. See bench/README.md.
"""

import argparse
import datetime
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

import goals  # noqa: E402
from plinnet_desktop import store  # noqa: E402
from plinnet_desktop.desktop import Desktop  # noqa: E402
from plinnet_desktop.wait import poll  # noqa: E402

RECORD_CHARS = 2048  # one saved note: the title field and its body
LONG_CHARS = 1024 * 1024  # a long note, in one line
CLK_TCK = os.sysconf("SC_CLK_TCK")


def log(*args):
    print(*args, file=sys.stderr, flush=True)


# --- Stores and homes ------------------------------------------------------------------------

class Homes:
    """Fresh temporary homes on the desktop, each with a copy of one of the seeded stores."""

    def __init__(self, desktop):
        self.desktop = desktop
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


def seed_store(path, count):
    """Adds `count` saved notes of RECORD_CHARS characters to a store the program created."""
    rows = {store.key(str(n)): saved_note(n) for n in range(1, count + 1)}
    rows[store.key("Notes")] = count
    store.write_store(path, rows)


def prepare_stores(homes, plinnet, workdir, counts):
    """The program makes the store itself on its first start; the saved notes go in after."""
    home = homes.fresh("none")
    ms, _, _ = mapwatch(plinnet, homes.env(home))
    if ms is None:
        raise RuntimeError("plinnet did not show a window on its first start")
    src = store.home_store_path(home)
    store.checkpoint(src)
    empty = os.path.join(workdir, "store-empty.sqlite")
    shutil.copy(src, empty)
    homes.templates["empty"] = empty
    for count in counts:
        path = os.path.join(workdir, f"store-{count}.sqlite")
        shutil.copy(empty, path)
        seed_store(path, count)
        homes.templates[count] = path
    shutil.rmtree(home, ignore_errors=True)


# --- Starting programs -----------------------------------------------------------------------

MAPWATCH = None
KEYWATCH = None


def mapwatch(program, env, keep=False, args=()):
    """Runs the program under mapwatch; returns (ms to map, pid, window) or (None, None, None).

    With keep, the program stays up and the running mapwatch is returned in place of the ms."""
    args = [MAPWATCH] + (["--keep"] if keep else []) + ["--timeout", "20000", "--", program,
                                                        *args]
    errlog = open(os.path.join(env["HOME"], "stderr.log"), "w")
    proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=errlog, text=True)
    errlog.close()
    line = proc.stdout.readline().split()
    if len(line) != 3:
        proc.wait()
        with open(os.path.join(env["HOME"], "stderr.log")) as f:
            log(f"{os.path.basename(program)} showed no window: {f.read().strip()[-500:]}")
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


def keywatch(desktop, keysym, pid, new_process=False):
    """Presses and releases the key; returns (ms from the release to the window it brought up,
    the window's pid, the window id) or (None, None, None)."""
    argv = [KEYWATCH, "--timeout", "20000"] + (["--new-process"] if new_process else []) + \
        [keysym, str(pid)]
    out = subprocess.run(argv, env=desktop.base_env(), capture_output=True, text=True, timeout=60)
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


def measure_start(homes, programs, scenario, runs):
    times = {name: [] for name in programs}
    for name, path in programs.items():  # one unrecorded start each warms the caches
        home = homes.fresh(scenario)
        mapwatch(path, homes.env(home))
        shutil.rmtree(home, ignore_errors=True)
    names = list(programs)
    for run in range(runs):
        # Alternate who goes first, so neither always follows the other.
        for name in (names if run % 2 == 0 else names[::-1]):
            home = homes.fresh(scenario)
            ms, _, _ = mapwatch(programs[name], homes.env(home))
            times[name].append(ms)
            shutil.rmtree(home, ignore_errors=True)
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


def measure_memory(homes, programs, notes, rounds, settle):
    pss = {name: [] for name in programs}
    dirty = {name: [] for name in programs}
    names = list(programs)
    for rnd in range(rounds):
        for name in (names if rnd % 2 == 0 else names[::-1]):
            home = homes.fresh("empty")
            env = homes.env(home)
            running = []
            try:
                for _ in range(notes):
                    proc, pid, _ = mapwatch(programs[name], env, keep=True)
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


def measure_idle(homes, programs, settle, window):
    results = {}
    desktop = homes.desktop
    for name, path in programs.items():
        home = homes.fresh("empty")
        env = homes.env(home)
        proc, pid, win = mapwatch(path, env, keep=True)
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
    out = subprocess.run([listops, *map(str, args)], env=env, capture_output=True, text=True,
                         timeout=300)
    if out.returncode != 0:
        log(f"listops {' '.join(map(str, args))}: {out.stderr.strip()[-500:]}")
        return []
    return [float(x) for x in out.stdout.split()]


def measure_listops(homes, listops, plinnet, processes, runs):
    """The saved-notes list on the real store. Each note is a new process, so a menu opening
    counts as the first one in its process; later ones are reported apart."""
    result = {"menu": {}, "menu_warm": {}}
    for n in (100, 1000, 10000):
        cold, warm = [], []
        for _ in range(processes):
            home = homes.fresh(n)
            times = run_listops(listops, homes.env(home), "menu", 3)
            shutil.rmtree(home, ignore_errors=True)
            if times:
                cold.append(times[0])
                warm.extend(times[1:])
        result["menu"][n], result["menu_warm"][n] = summary(cold), summary(warm)

    steps, shown = [], []
    for _ in range(processes):
        home = homes.fresh("reopen")
        steps.extend(run_listops(listops, homes.env(home), "reopen"))
        shutil.rmtree(home, ignore_errors=True)
    for _ in range(runs):
        home = homes.fresh("reopen")
        ms, _, _ = mapwatch(plinnet, homes.env(home))
        shown.append(ms)
        shutil.rmtree(home, ignore_errors=True)
    result["reopen_step"], result["reopen_shown"] = summary(steps), summary(shown)

    # A saved note of a megabyte in one line: the window, then its text laid out.
    shown = []
    for _ in range(max(3, runs // 4)):
        home = homes.fresh("long")
        ms, _, _ = mapwatch(plinnet, homes.env(home))
        shown.append(ms)
        shutil.rmtree(home, ignore_errors=True)
    result["long_shown"] = summary(shown)
    home = homes.fresh("empty")
    result["long_put"] = summary(run_listops(listops, homes.env(home), "put", LONG_CHARS))
    shutil.rmtree(home, ignore_errors=True)

    home = homes.fresh(32766)
    result["save"] = summary(run_listops(listops, homes.env(home), "save", runs))
    shutil.rmtree(home, ignore_errors=True)
    return result


GRIP_STEPS, GRIP_PIXELS, GRIP_PACE_MS = 200, 2, 8.0
GRIP_AT = (203, 108)  # the middle of a note's grip at (8, 8), 200 x 105


def measure_grip(homes, programs, gripwatch, settle, quiet):
    """Holds a button on the grip (the resize floor: anywhere, handed to the window manager) and
    times a scripted resize; then counts the wake-ups from 1 s after the release for quiet s."""
    desktop = homes.desktop
    results = {}
    for name, path in programs.items():
        home = homes.fresh("empty")
        proc, pid, win = mapwatch(path, homes.env(home), keep=True)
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
                                  str(GRIP_PACE_MS)], env=homes.env(home), capture_output=True,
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


def measure_menu(homes, programs, scenarios, processes, openings):
    """Alt released in a note to its menu mapped, against the floor popping up a menu built fresh
    with the same items. Each note is a new process, so the first opening in a process is the
    figure; the later ones are reported apart."""
    desktop = homes.desktop
    result = {}
    names = list(programs)
    for n, scenario in scenarios:
        cold = {name: [] for name in names}
        warm = {name: [] for name in names}
        for rnd in range(processes):
            for name in (names if rnd % 2 == 0 else names[::-1]):
                home = homes.fresh(scenario)
                args = ("--menu", str(n)) if name == "floor" else ()
                proc, pid, win = mapwatch(programs[name], homes.env(home), keep=True, args=args)
                if proc is None:
                    continue
                try:
                    # A note lists its saved notes once it is up; let that pass first.
                    time.sleep(1.0)
                    for k in range(openings):
                        desktop.activate(int(win, 16), check=False)
                        ms, _, menu = keywatch(desktop, "Alt_L", pid)
                        (cold if k == 0 else warm)[name].append(ms)
                        if menu is None:
                            break
                        desktop.key("Escape")
                        poll(lambda: not desktop.is_viewable(menu), 10, "the menu to close")
                        time.sleep(0.1)
                finally:
                    stop([(proc, pid)])
                    shutil.rmtree(home, ignore_errors=True)
        result[n] = ({k: summary(v) for k, v in cold.items()},
                     {k: summary(v) for k, v in warm.items()})
    return result


def measure_new_note(homes, plinnet, floor, runs):
    """F2 released in a note to the new note's window mapped, against the floor's start (exec to
    window) in the same run, alternating."""
    desktop = homes.desktop
    home = homes.fresh("empty")
    env = homes.env(home)
    times = {"plinnet": [], "floor": []}
    proc, pid, win = mapwatch(plinnet, env, keep=True)
    if proc is None:
        return {k: None for k in times}
    try:
        time.sleep(1.0)
        for run in range(runs + 1):  # the first of each warms the caches and is not recorded
            for name in (("plinnet", "floor") if run % 2 == 0 else ("floor", "plinnet")):
                if name == "plinnet":
                    desktop.activate(int(win, 16), check=False)
                    ms, new_pid, _ = keywatch(desktop, "F2", pid, new_process=True)
                    if new_pid is not None:
                        os.kill(new_pid, signal.SIGKILL)
                else:
                    floor_home = homes.fresh("empty")
                    ms, _, _ = mapwatch(floor, homes.env(floor_home))
                    shutil.rmtree(floor_home, ignore_errors=True)
                if run:
                    times[name].append(ms)
                time.sleep(0.1)
    finally:
        stop([(proc, pid)])
        shutil.rmtree(home, ignore_errors=True)
    return {k: summary(v) for k, v in times.items()}


TRAY_ROUNDS = 15
HIDE_AT = (160, 9)  # the hide button of a note at its opening size; anywhere in the floor


def measure_tray(programs, traywatch, rounds, settle, window):
    """On a desktop with a tray host: hides the window by a click on its hide button and brings
    it back by a click on its icon, rounds times; then hides it once more and counts its
    wake-ups. The floor does the same with a plain window and a stand-in for the icon."""
    results = {}
    with Desktop(size="1280x1024x24", tray=True, name="bench-tray") as desktop:
        homes = Homes(desktop)
        for name, path in programs.items():
            home = homes.fresh("none")
            env = homes.env(home)
            proc, pid, win = mapwatch(path, env, keep=True)
            if proc is None:
                results[name] = None
                continue
            tray = desktop.trayer_window() if name == "plinnet" else desktop.root_window()
            try:
                time.sleep(2.0)
                out = subprocess.run([traywatch, win, str(pid), str(tray), *map(str, HIDE_AT),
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


# --- The table -------------------------------------------------------------------------------

def fmt(s, digits=1):
    if s is None:
        return "failed"
    med, lo, hi, _ = s
    return f"{med:.{digits}f} ({lo:.{digits}f}–{hi:.{digits}f})"


def ratio(a, b):
    if a is None or b is None or b[0] == 0:
        return "–"
    return f"{a[0] / b[0]:.2f}"


def median(s):
    return None if s is None else s[0]


def verdict(ok):
    return "met" if ok else "missed"


def main():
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
    ap.add_argument("--quick", action="store_true", help="few runs, short idle: a smoke run")
    args = ap.parse_args()
    if args.quick:
        args.runs, args.memory_rounds, args.settle, args.idle_window = 3, 1, 2.0, 5.0
        args.list_processes, args.grip_quiet, args.tray_rounds = 2, 2.0, 5

    build = os.path.abspath(args.build)
    plinnet = os.path.join(build, "plinnet")
    floor = os.path.join(build, "bench", "plinnet_floor")
    resize_floor = os.path.join(build, "bench", "plinnet_resizefloor")
    gripwatch = os.path.join(build, "bench", "gripwatch")
    global MAPWATCH, KEYWATCH
    MAPWATCH = os.path.join(build, "bench", "mapwatch")
    KEYWATCH = os.path.join(build, "bench", "keywatch")
    listops = os.path.join(build, "bench", "listops")
    traywatch = os.path.join(build, "bench", "traywatch")
    tray_floor = os.path.join(build, "bench", "plinnet_trayfloor")
    for exe in (plinnet, floor, MAPWATCH, KEYWATCH, listops, resize_floor, gripwatch, traywatch,
                tray_floor):
        if not os.access(exe, os.X_OK):
            sys.exit(f"bench: {exe} is missing; build first (bench/run.sh builds it)")
    programs = {"plinnet": plinnet, "floor": floor}

    began = time.monotonic()
    with Desktop(size="1280x1024x24", tray=False, name="bench") as desktop:
        workdir = desktop.root
        homes = Homes(desktop)
        log(f"bench: display {desktop.display}; preparing stores")
        prepare_stores(homes, plinnet, workdir, [100, 1000, 10000, 32766])
        # Note 1 of 10 000 asked for by the note that starts the copy.
        homes.templates["reopen"] = os.path.join(workdir, "store-reopen.sqlite")
        shutil.copy(homes.templates[10000], homes.templates["reopen"])
        store.write_store(homes.templates["reopen"], {store.key("IsNew"): 1})
        homes.templates["long"] = os.path.join(workdir, "store-long.sqlite")
        shutil.copy(homes.templates["empty"], homes.templates["long"])
        store.write_store(homes.templates["long"], {
            store.key("Notes"): 1, store.key("IsNew"): 1,
            store.key("1"): store.record("Long", "x" * LONG_CHARS)})

        start = {}
        for scenario, label in (("none", "first start, no store yet"),
                                ("empty", "empty store"), (1000, "1 000 saved notes")):
            log(f"bench: start to window, {label}, {args.runs} runs each")
            start[scenario] = measure_start(homes, programs, scenario, args.runs)

        memory = {}
        for notes in (1, 10):
            log(f"bench: memory with {notes} notes open")
            memory[notes] = measure_memory(homes, programs, notes, args.memory_rounds,
                                           settle=3.0)

        log(f"bench: idle, {args.settle:g} s to settle then {args.idle_window:g} s measured")
        idle = measure_idle(homes, programs, args.settle, args.idle_window)

        log("bench: saved-notes list operations")
        lists = measure_listops(homes, listops, plinnet, args.list_processes, args.runs)

        log(f"bench: grip, {GRIP_STEPS} steps of {GRIP_PIXELS} px every {GRIP_PACE_MS:g} ms")
        grip = measure_grip(homes, {"plinnet": plinnet, "floor": resize_floor}, gripwatch,
                            settle=7.0, quiet=args.grip_quiet)
        log(f"bench: Alt to the note menu, {args.list_processes} notes each, 3 openings each")
        menus = measure_menu(homes, programs, ((0, "empty"), (1000, 1000), (10000, 10000)),
                             args.list_processes, 3)
        log(f"bench: F2 to the new note, {args.runs} runs")
        new_note = measure_new_note(homes, plinnet, floor, args.runs)

    log(f"bench: hiding to the tray and back, {args.tray_rounds} rounds")
    tray = measure_tray({"plinnet": plinnet, "floor": tray_floor}, traywatch, args.tray_rounds,
                        args.settle, args.idle_window)

    rows = []
    p, f = "plinnet", "floor"

    def start_row(scenario, label, goal):
        s = start[scenario]
        r = ratio(s[p], s[f])
        ok = goals.START.met_ratio(median(s[p]), median(s[f]))
        rows.append((f"Start to window, {label} (ms)", fmt(s[p]), fmt(s[f]), r,
                     goals.START.column if goal else "–", verdict(ok) if goal else "–"))

    start_row("none", "first start, no store yet", False)
    start_row("empty", "empty store", True)
    start_row(1000, "1 000 saved notes", True)

    for notes in (1, 10):
        pss, _ = memory[notes]
        goal = notes == 10
        ok = goals.PSS.met_ratio(median(pss[p]), median(pss[f]))
        rows.append((f"PSS, {notes} note{'s' if notes > 1 else ''} open (MB)", fmt(pss[p]),
                     fmt(pss[f]), ratio(pss[p], pss[f]), goals.PSS.column if goal else "–",
                     verdict(ok) if goal else "–"))
    for notes in (1, 10):
        _, dirty = memory[notes]
        rows.append((f"Private dirty, {notes} note{'s' if notes > 1 else ''} open (MB)",
                     fmt(dirty[p]), fmt(dirty[f]), ratio(dirty[p], dirty[f]), "–", "–"))

    ip, iff = idle.get(p), idle.get(f)

    def one(v, key, digits):
        return "failed" if v is None else f"{v[key]:.{digits}f}"

    def plinnet_idle(key):
        return None if ip is None else ip[key]

    wake_ratio = ("–" if ip is None or iff is None or iff["wakeups"] == 0
                  else f"{ip['wakeups'] / iff['wakeups']:.2f}")
    rows.append((f"Idle wake-ups per s, focused, {args.idle_window:g} s after {args.settle:g} s",
                 one(ip, "wakeups", 2), one(iff, "wakeups", 2), wake_ratio,
                 goals.IDLE_WAKEUPS.column,
                 verdict(goals.IDLE_WAKEUPS.met(plinnet_idle("wakeups")))))
    rows.append((f"Idle CPU, utime+stime over {args.idle_window:g} s (ms)", one(ip, "cpu_ms", 0),
                 one(iff, "cpu_ms", 0), "–", goals.IDLE_CPU.column,
                 verdict(goals.IDLE_CPU.met(plinnet_idle("cpu_ms")))))

    def list_row(label, value, goal):
        rows.append((label, fmt(value), "–", "–", goal.column if goal else "–",
                     verdict(goal.met(median(value))) if goal else "–"))

    for n, label in ((0, "0"), (1000, "1 000"), (10000, "10 000")):
        first = menus[n][0]
        goal = goals.MENU if n == 1000 else None
        ok = goal and goal.met_ratio(median(first[p]), median(first[f]))
        rows.append((f"Alt release to the note menu mapped, N = {label}, first opening (ms)",
                     fmt(first[p]), fmt(first[f]), ratio(first[p], first[f]),
                     goal.column if goal else "–", verdict(ok) if goal else "–"))
    rows.append(("F2 release to the new note's window; floor: start to window (ms)",
                 fmt(new_note[p]), fmt(new_note[f]), ratio(new_note[p], new_note[f]),
                 goals.NEW_NOTE.column,
                 verdict(goals.NEW_NOTE.met_ratio(median(new_note[p]), median(new_note[f])))))

    for n, label, goal in ((100, "100", None), (1000, "1 000", None), (10000, "10 000", None)):
        list_row(f"Note menu and saved-notes submenu, N = {label}, first opening (ms)",
                 lists["menu"][n], goal)
    list_row("Reopen note 1 of 10 000, start to window (ms)", lists["reopen_shown"], goals.REOPEN)
    list_row("Reopen note 1 of 10 000, the store steps alone (ms)", lists["reopen_step"], None)
    list_row("Reopen a note of 1 MiB in one line, start to window (ms)", lists["long_shown"],
             goals.LONG_NOTE)
    list_row("A text of 1 MiB in one line, put in a shown note and painted (ms)",
             lists["long_put"], None)
    list_row("Save on close as note 32 767 (ms)", lists["save"], goals.SAVE)

    gp, gf = grip.get(p), grip.get(f)
    gpf = None if gp is None else gp["follow"]
    gff = None if gf is None else gf["follow"]
    grip_ok = goals.GRIP.met(median(gpf)) and goals.GRIP_RATIO.met_ratio(median(gpf), median(gff))
    rows.append((f"Grip follow, pointer motion to new size, {GRIP_STEPS} steps (ms)", fmt(gpf, 2),
                 fmt(gff, 2), ratio(gpf, gff), f"{goals.GRIP.column} and {goals.GRIP_RATIO.column}",
                 verdict(grip_ok)))
    rows.append((f"Wake-ups per s after the grip's release, from 1 s for {args.grip_quiet:g} s",
                 one(gp, "after_release", 2), one(gf, "after_release", 2), "–",
                 goals.AFTER_RELEASE.column,
                 verdict(gp is not None and goals.AFTER_RELEASE.met(gp["after_release"]))))

    tp, tf = tray.get(p), tray.get(f)

    def tray_figure(v, key):
        return None if v is None else v[key]

    rows.append(("Hide: release on the hide button to the window unmapped and the icon docked "
                 "(ms)", fmt(tray_figure(tp, "hide")), fmt(tray_figure(tf, "hide")),
                 ratio(tray_figure(tp, "hide"), tray_figure(tf, "hide")), "–", "–"))
    tpr, tfr = tray_figure(tp, "restore"), tray_figure(tf, "restore")
    rows.append(("Restore: left-button release on the icon to the window mapped (ms)", fmt(tpr),
                 fmt(tfr), ratio(tpr, tfr), goals.RESTORE.column,
                 verdict(goals.RESTORE.met(median(tpr)))))
    rows.append((f"Wake-ups per s of a hidden note, {args.idle_window:g} s after {args.settle:g} s",
                 one(tp, "hidden_wakeups", 2), one(tf, "hidden_wakeups", 2), "–",
                 goals.HIDDEN_WAKEUPS.column,
                 verdict(tp is not None and not tp["hidden_visible"]
                         and goals.HIDDEN_WAKEUPS.met(tp["hidden_wakeups"])
                         and tp["hidden_cpu_ms"] == 0)))

    qt = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, text=True).stdout.strip()
    print(f"## Plinnet against the floor, {datetime.date.today().isoformat()}")
    print()
    print(f"{platform.node()}, {os.cpu_count()} cores, Linux {platform.release()}, "
          f"Qt {qt or '?'}; Xvfb + openbox, no D-Bus, no sound server. "
          f"Start: median (min–max) of {args.runs} interleaved runs, fresh home each; memory: "
          f"{args.memory_rounds} rounds, empty store. Took {time.monotonic() - began:.0f} s.")
    print()
    header = ("Figure", "plinnet", "floor", "plinnet / floor", "Goal", "Result")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join(["---"] * len(header)) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")

    print()
    for name in (p, f):
        v = idle.get(name)
        if v is None:
            continue
        threads = ", ".join(f"{k} {n:.2f}" for k, n in sorted(v["threads"].items())) or "none"
        print(f"- Idle {name}: {v['settling_wakeups']:.2f} wake-ups/s while settling; "
              f"per thread after: {threads}; focus held: {'yes' if v['focused'] else 'NO'}")
    warm = "; ".join(f"N = {n}: {fmt(lists['menu_warm'][n])}" for n in (100, 1000, 10000))
    print(f"- Menu openings after the first in the same note, ms: {warm}")
    missed = ", ".join(f"{n} {v['missed']}" for n, v in grip.items() if v is not None)
    print(f"- Grip: the floor is resized by the window manager from a press in its corner; "
          f"steps that brought no new size within 200 ms: {missed or 'none measured'}")
    later = "; ".join(f"N = {n}: plinnet {fmt(menus[n][1][p])}, floor {fmt(menus[n][1][f])}"
                      for n in (0, 1000, 10000))
    print(f"- Alt to the note menu, openings after the first in the same note, ms: {later}")
    print("- Tray: the floor hides a plain window and shows a 22 px stand-in window for the "
          "icon, and back; the icon is found by polling the tray host's windows every 0.2 ms. "
          "Hidden note: CPU over the window "
          f"{one(tp, 'hidden_cpu_ms', 0)} ms, window unmapped: "
          f"{'no' if tp is None or tp['hidden_visible'] else 'yes'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
