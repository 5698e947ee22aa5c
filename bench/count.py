#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Instructions from exec to the first paint, counted by valgrind (callgrind).

A wall-clock start moves with the machine's load; the instructions a program executes until its
window's first paint reach the X server do not. callgrind counts from the first instruction of
the process (the dynamic linker) and dumps its counts when the program first enters
QBackingStore::flush, the call by which Qt Widgets hands a painted window to the platform; the
program is then ended. The note and the floor take the same path there (an expose, the widgets
painted into the backing store, the flush), so both stop at the same point.

Usage: count.py BUILD [--floor | --note] [--store none|empty|N] [--runs K] [--keep DIR]
       [--top N] [--full-desktop]
prints the median count over K runs (each on a fresh home); the runs' spread goes to stderr.
       count.py --compare NOTE_DUMP FLOOR_DUMP [N]
lists where the note's instructions beyond the floor's go (two dumps kept with --keep).
"""

import argparse
import glob
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

from plinnet_desktop import store  # noqa: E402
from plinnet_desktop.wait import DesktopError, poll  # noqa: E402

# The first flush of a painted window. Exported by Qt Gui, so found without debug symbols.
FIRST_PAINT = "QBackingStore::flush*"
COUNT_TIMEOUT = 300.0  # a program under valgrind starts some 50 times slower


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def callgrind_argv(out_file):
    return ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}",
            f"--dump-before={FIRST_PAINT}", "--dump-instr=no", "--compress-strings=no",
            "--compress-pos=no"]


def dump_totals(path):
    """The instruction total of a complete callgrind dump, or None while it is being written."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("totals:"):
                    return int(line.split()[1])
    except FileNotFoundError:
        pass
    return None


def count_once(program, env, workdir, args=(), keep_as=None):
    """Runs program under callgrind until its first paint; returns the instructions counted.
    With keep_as, the dump is kept at that path for callgrind_annotate."""
    out = os.path.join(workdir, "callgrind.out")
    for old in glob.glob(out + "*"):
        os.remove(old)
    errlog = open(os.path.join(workdir, "valgrind.log"), "w")
    proc = subprocess.Popen([*callgrind_argv(out), program, *args], env=env, cwd=env["HOME"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errlog,
                            start_new_session=True)
    errlog.close()
    first_dump = f"{out}.1"  # the dump numbered 1: the one taken before the first flush

    def dumped():
        if proc.poll() is not None:
            with open(os.path.join(workdir, "valgrind.log")) as f:
                raise DesktopError(f"{os.path.basename(program)} ended (status "
                                   f"{proc.returncode}) before its first paint: "
                                   f"{f.read()[-600:]}")
        return dump_totals(first_dump)

    try:
        total = poll(dumped, COUNT_TIMEOUT,
                     f"{os.path.basename(program)}'s first paint under callgrind", interval=0.2)
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
    if keep_as:
        shutil.copy(first_dump, keep_as)
    return total


def self_costs(dump):
    """The dump's instructions by (object, function), each function's own (exclusive)."""
    costs = {}
    obj = fn = None
    call_cost_next = False
    with open(dump, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                obj = os.path.basename(line[3:].strip())
            elif line.startswith("fn="):
                fn = line[3:].strip()
            elif line.startswith("calls="):
                call_cost_next = True  # the next cost line is the call's, not fn's own
            elif line[:1].isdigit() or line[:1] in "+-*":
                if call_cost_next:
                    call_cost_next = False
                    continue
                parts = line.split()
                if len(parts) > 1:
                    costs[(obj, fn)] = costs.get((obj, fn), 0) + int(parts[1])
    return costs


def by_object(costs):
    objects = {}
    for (obj, _), cost in costs.items():
        objects[obj] = objects.get(obj, 0) + cost
    return objects


def by_function(costs):
    return {f"{fn} [{obj}]": cost for (obj, fn), cost in costs.items()}


def print_top(title, entries, count):
    log(title)
    for name, cost in sorted(entries.items(), key=lambda e: -abs(e[1]))[:count]:
        log(f"  {cost:>+14,}  {name}" if title.startswith("extra") else f"  {cost:>14,}  {name}")


def compare(note_dump, floor_dump, count):
    """Where the note's instructions beyond the floor's go: the differences by object and by
    function, largest first."""
    note, floor = self_costs(note_dump), self_costs(floor_dump)
    for title, group in (("extra by object:", by_object), ("extra by function:", by_function)):
        a, b = group(note), group(floor)
        diff = {k: a.get(k, 0) - b.get(k, 0) for k in set(a) | set(b)}
        print_top(title, {k: v for k, v in diff.items() if v}, count)
    log(f"total: note {sum(note.values()):,}, floor {sum(floor.values()):,}")


def first_start_store(desktop, plinnet, workdir):
    """The store as plinnet leaves it after its first start on an empty home."""
    path = os.path.join(workdir, "store-empty.sqlite")
    if os.path.exists(path):
        return path
    home = desktop.new_home("first")
    note = desktop.start_note(plinnet, home)
    note.stop()
    store.checkpoint(home.store)
    shutil.copy(home.store, path)
    shutil.rmtree(home, ignore_errors=True)
    return path


def store_template(desktop, plinnet, workdir, which, saved_note):
    """The store file a run's home gets: None (no store yet), the empty one, or one with N saved
    notes made by saved_note(n)."""
    if which == "none":
        return None
    empty = first_start_store(desktop, plinnet, workdir)
    if which == "empty":
        return empty
    count = int(which)
    path = os.path.join(workdir, f"store-{count}.sqlite")
    if not os.path.exists(path):
        shutil.copy(empty, path)
        store.seed_store(path, [saved_note(n) for n in range(1, count + 1)])
    return path


SYSTEM_FONT_CACHE = "/var/cache/fontconfig"


def font_caches(folders):
    """fontconfig's cache files in folders, with their times: what a font scan rewrites."""
    times = {}
    for folder in folders:
        for path in glob.glob(os.path.join(folder, "*.cache-*")):
            try:
                times[path] = os.stat(path).st_mtime_ns
            except FileNotFoundError:
                pass
    return times


def count(desktop, program, runs, template=None, keep_as=None, args=(), env_extra=None):
    """The counts of runs starts of program, each on a fresh home with template as its store."""
    counts = []
    for run in range(runs):
        home = desktop.new_home("count")
        if template:
            store.install_store(template, home)
        env = {**desktop.home_env(home), **(env_extra or {})}
        caches = [SYSTEM_FONT_CACHE, os.path.join(env["XDG_CACHE_HOME"], "fontconfig")]
        before = font_caches(caches)
        counts.append(count_once(program, env, home, args,
                                 keep_as if run == 0 else None))
        if font_caches(caches) != before:
            # A stale system cache (fonts installed since fc-cache ran) makes every program scan
            # the font files, some 930 M instructions more.
            log(f"count: a fontconfig cache was written during the run of "
                f"{os.path.basename(program)} ({counts[-1]:,}); if that count stands far above "
                f"the others, fontconfig's cache is out of date: run fc-cache and count again")
        shutil.rmtree(home, ignore_errors=True)
    return counts


def spread(counts):
    """(max - min) / median, for the stderr line."""
    return (max(counts) - min(counts)) / statistics.median(counts)


def main(argv=None):
    if argv is None:
        argv = sys.argv[1:]
    if argv[:1] == ["--compare"] and len(argv) in (3, 4):
        compare(argv[1], argv[2], int(argv[3]) if len(argv) == 4 else 25)
        return 0
    import bench  # the bench's desktop, stores and saved notes  # noqa: PLC0415

    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    which = ap.add_mutually_exclusive_group()
    which.add_argument("--note", dest="program", action="store_const", const="plinnet",
                       default="plinnet", help="count plinnet (the default)")
    which.add_argument("--floor", dest="program", action="store_const", const="floor",
                       help="count the floor program")
    ap.add_argument("--store", default="empty",
                    help="the note's store: none (a first start), empty (the default) or a "
                         "number of saved notes")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--full-desktop", action="store_true",
                    help="with a session bus, the accessibility bus and a sound server")
    ap.add_argument("--keep", metavar="DIR",
                    help="keep the first run's callgrind dump in DIR (for callgrind_annotate)")
    ap.add_argument("--top", type=int, default=0, metavar="N",
                    help="also list the first run's N costliest objects and functions")
    args = ap.parse_args(argv)
    if args.store not in ("none", "empty") and not args.store.isdigit():
        ap.error("--store takes none, empty or a number of saved notes")
    built = bench.BuiltPrograms(os.path.abspath(args.build))
    program = getattr(built, args.program)
    if shutil.which("valgrind") is None:
        sys.exit("count: valgrind is not installed; run scripts/install-deps.sh")
    for path in {program, built.plinnet if args.program == "plinnet" else program}:
        if not os.access(path, os.X_OK):
            sys.exit(f"count: {path} is missing; build first")
    with bench.bench_desktop(args.full_desktop, name="count") as desktop:
        template = (store_template(desktop, built.plinnet, desktop.root, args.store,
                                   bench.saved_note) if args.program == "plinnet" else None)
        keep_as = None
        if args.keep or args.top:
            keep_dir = args.keep or desktop.root
            os.makedirs(keep_dir, exist_ok=True)
            keep_as = os.path.join(keep_dir, f"callgrind.out.{args.program}")
        began = time.monotonic()
        counts = count(desktop, program, args.runs, template, keep_as)
        log(f"count: {args.program}, {len(counts)} runs in {time.monotonic() - began:.0f} s: "
            f"{', '.join(map(str, counts))}; spread {100 * spread(counts):.3f} %")
        if args.top:
            costs = self_costs(keep_as)
            print_top("by object:", by_object(costs), args.top)
            print_top("by function:", by_function(costs), args.top)
        print(int(statistics.median(counts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
