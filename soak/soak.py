#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reliability soak: no note is lost, none comes back twice. Usage:

    python3 soak/soak.py --build build [--notes 100] [--rounds 10] [--starters 20] [--orphans 50]

Two kinds of round, each on one shared store, with `PRAGMA integrity_check` after every round:

- killed while typing: a note is started, typed into in bursts with pauses, and killed with
  kill -9 at a random moment of the typing; the next note's start brings its draft back. Every
  killed note must be in the saved list exactly once, with at least the text its draft held just
  before the kill and never more than was typed.
- orphans at once: drafts of dead notes are put in the store, then several notes start at the
  same moment. Each draft must come back exactly once.

It prints one markdown table of the figures and exits non-zero if any check failed.
"""

import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import threading
import time
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

from plinnet_desktop import store  # noqa: E402
from plinnet_desktop.desktop import Desktop  # noqa: E402
from plinnet_desktop.wait import DesktopError, poll  # noqa: E402

# Plain keys only: xdotool types other characters by remapping a key for a moment, which a busy
# machine can race, and that would be a fault of the typing, not of the note.
WORDS = ("milk", "call Anna", "dentist at 3", "fix the bike", "pay rent", "ideas", "list",
         "tickets", "(later)", "50% off", "a:b;c", "x_y-z")


def integrity(path):
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=30)
    try:
        return [row[0] for row in con.execute("PRAGMA integrity_check")]
    finally:
        con.close()


def text_of(record):
    return record[store.TITLE_CHARS:]


class Typist(threading.Thread):
    """Types the bursts into the focused note with pauses between them, until told to stop."""

    def __init__(self, desktop, bursts, pauses):
        super().__init__(daemon=True)
        self.desktop, self.bursts, self.pauses = desktop, bursts, pauses
        self.stop_event = threading.Event()
        self.proc = None

    def run(self):
        for burst, pause in zip(self.bursts, self.pauses):
            if self.stop_event.is_set():
                return
            self.proc = subprocess.Popen(["xdotool", "type", "--delay", "40", "--", burst],
                                         env=self.desktop.base_env(),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.proc.wait()
            if self.stop_event.wait(pause):
                return

    def stop(self):
        # The burst under way is let finish: xdotool killed between a key's press and release
        # would leave the key (Shift, say) held for the next note.
        self.stop_event.set()
        self.join()


class Soak:

    def __init__(self, desktop, plinnet, seed):
        self.desktop, self.plinnet = desktop, plinnet
        self.random = random.Random(seed)
        self.home = desktop.new_home("soak")
        self.store = self.home.store
        self.failures = []
        self.figures = {}

    def fail(self, what):
        self.failures.append(what)
        print(f"soak: FAILED: {what}", file=sys.stderr)

    def check_store(self, round_name):
        result = integrity(self.store)
        if result != ["ok"]:
            self.fail(f"integrity_check after {round_name}: {result}")
        return result == ["ok"]

    def start(self, wait=True):
        return self.desktop.start_note(self.plinnet, home=self.home, wait=wait)

    # killed while typing

    def killed_while_typing(self, notes, rounds):
        per_round = -(-notes // rounds)
        killed = {}  # marker: (text before the kill, whole text)
        checks = 0
        n = 0
        for r in range(rounds):
            for _ in range(min(per_round, notes - n)):
                n += 1
                killed.update(self.type_and_kill(n))
            # The next start brings back the last one's draft.
            collector = self.start()
            poll(lambda: not store.read_drafts(self.store), 60,
                 f"every draft recovered after round {r + 1}")
            collector.stop()
            checks += self.check_store(f"kill round {r + 1}")
        saved = store.saved_notes(self.store)
        recovered = missing = twice = wrong = 0
        for marker, (before, whole) in killed.items():
            found = [text_of(s) for s in saved if s and text_of(s).startswith(marker + " ")]
            if not found:
                missing += 1
                self.fail(f"{marker}: not recovered")
                continue
            if len(found) > 1:
                twice += 1
                self.fail(f"{marker}: recovered {len(found)} times")
            text = found[0]
            if not (whole.startswith(text) and text.startswith(before)):
                wrong += 1
                self.fail(f"{marker}: recovered {text!r}; its draft held {before!r}, "
                          f"typed {whole!r}")
            else:
                recovered += 1
        self.figures["killed"] = (f"{n} notes killed with kill -9 while typing, {rounds} rounds",
                                  f"{recovered} recovered as kept, {missing} missing, {twice} "
                                  f"twice, {wrong} with a wrong text; integrity_check ok after "
                                  f"{checks} of {rounds} rounds")

    def type_and_kill(self, n):
        marker = f"soak{n:03d}-{uuid.uuid4().hex[:6]}"
        note = self.start()
        self.desktop.activate(note.window)
        # A first burst kept as a draft, so that every note has something to lose.
        first = marker + " "
        subprocess.run(["xdotool", "type", "--delay", "40", "--", first],
                       env=self.desktop.base_env(), check=True)
        try:
            poll(lambda: text_of(store.read_drafts(self.store).get(note.pid, "")) == first,
                 30, f"the first draft of {marker}")
        except DesktopError as e:
            raise DesktopError(f"{e}; the draft holds "
                               f"{store.read_drafts(self.store).get(note.pid)!r}") from None
        bursts = [self.random.choice(WORDS) + self.random.choice((" ", "\t", ", "))
                  for _ in range(self.random.randint(2, 4))]
        pauses = [self.random.uniform(0.2, 1.6) for _ in bursts]
        typist = Typist(self.desktop, bursts, pauses)
        typist.start()
        duration = sum(pauses) + sum(len(b) for b in bursts) * 0.045
        time.sleep(self.random.uniform(0.0, duration))
        before = text_of(store.read_drafts(self.store).get(note.pid, first.ljust(31)))
        note.signal(signal.SIGKILL)
        note.wait_exit()
        note.stop()
        typist.stop()
        return {marker: (before, first + "".join(bursts))}

    # orphans at once

    def orphans_at_once(self, starters, orphans, rounds):
        exact = 0
        checks = 0
        for r in range(rounds):
            before = store.saved_notes(self.store)
            records = [store.record(f"orphan {r}.{i}", f"orphan-{r}-{i} {uuid.uuid4().hex}")
                       for i in range(orphans)]
            con = sqlite3.connect(self.store, timeout=30)
            with con:
                # Owners from another boot: certainly gone.
                con.executemany("INSERT INTO drafts(pid, started, boot, record) "
                                "VALUES (?, ?, ?, ?)",
                                [(10_000 + i, 1, f"soak-boot-{r}", rec)
                                 for i, rec in enumerate(records)])
            con.close()
            notes = [self.start(wait=False) for _ in range(starters)]
            for note in notes:
                note.wait_window(60)
            poll(lambda: not store.read_drafts(self.store), 60,
                 f"the orphans of round {r + 1} recovered")
            after = store.saved_notes(self.store)
            added = after[len(before):]
            counts = [added.count(rec) for rec in records]
            if after[:len(before)] != before:
                self.fail(f"orphan round {r + 1}: the earlier list changed")
            if sorted(counts) == [1] * orphans and len(added) == orphans:
                exact += 1
            else:
                self.fail(f"orphan round {r + 1}: {counts.count(0)} missing, "
                          f"{sum(c > 1 for c in counts)} twice, {len(added)} added")
            for note in notes:
                note.stop()
            checks += self.check_store(f"orphan round {r + 1}")
        self.figures["orphans"] = (f"{starters} notes started at once with {orphans} orphan "
                                   f"drafts, {rounds} rounds",
                                   f"each draft back exactly once in {exact} of {rounds} rounds; "
                                   f"integrity_check ok after {checks} of {rounds} rounds")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--notes", type=int, default=100)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--starters", type=int, default=20)
    parser.add_argument("--orphans", type=int, default=50)
    parser.add_argument("--orphan-rounds", type=int, default=3)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    plinnet = os.path.abspath(os.path.join(args.build, "plinnet"))
    if not os.access(plinnet, os.X_OK):
        sys.exit(f"soak: {plinnet} is not built")
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    began = time.monotonic()
    with Desktop(name="soak", tray=True) as desktop:
        soak = Soak(desktop, plinnet, seed)
        try:
            soak.killed_while_typing(args.notes, args.rounds)
            soak.orphans_at_once(args.starters, args.orphans, args.orphan_rounds)
        except DesktopError as e:
            soak.fail(str(e))
    took = time.monotonic() - began
    print(f"Soak of {plinnet}, seed {seed}, took {took:.0f} s.\n")
    print("| Round | Result |\n|---|---|")
    for what, result in soak.figures.values():
        print(f"| {what} | {result} |")
    if soak.failures:
        print(f"\n{len(soak.failures)} check(s) failed:")
        for f in soak.failures:
            print(f"- {f}")
        sys.exit(1)


if __name__ == "__main__":
    main()
