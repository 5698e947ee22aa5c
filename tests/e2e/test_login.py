# SPDX-License-Identifier: GPL-3.0-or-later
"""Back after login: plinnet-login opens again the notes that were open when the session ended,
each in a process of its own, one after the other, through the store's hand-over; and the notes
under a session manager of the test's own (smprobe, over libSM), which asks them to save, calls
a logout off, and ends the session."""
import os
import signal
import sqlite3
import subprocess
import tempfile
import threading
import time

import plinnet_e2e as e2e
from plinnet_e2e import key, read_drafts, read_store, record, saved_notes, seed_store
from test_drafts import context_switches

TITLE = "16.12.26 - 14:05"

NOTES = [record("01.02.26 - 09:00", "first"), record("01.02.26 - 09:05", "second\nline"),
         record("01.02.26 - 09:10", "third"), record("01.02.26 - 09:15", "fourth")]


def write_marks(path, marks):
    """Marks saved notes as the session's end marks them: [(number, record)]."""
    con = sqlite3.connect(path)
    try:
        with con:
            con.execute("CREATE TABLE IF NOT EXISTS login_notes(id INTEGER PRIMARY KEY "
                        "AUTOINCREMENT, number INTEGER, record TEXT)")
            con.executemany("INSERT INTO login_notes(number, record) VALUES (?, ?)", marks)
    finally:
        con.close()


def read_marks(path):
    """The marks of saved notes, [(number, record)]: those of open notes are left out."""
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    try:
        columns = [row[1] for row in con.execute("PRAGMA table_info(login_notes)")]
        mine = " WHERE pid IS NULL" if "pid" in columns else ""
        return con.execute(f"SELECT number, record FROM login_notes{mine} ORDER BY id").fetchall()
    finally:
        con.close()


def marked_open_notes(path):
    """The pids of the open notes that are marked to come back at the next login."""
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    try:
        if not con.execute("SELECT 1 FROM sqlite_master WHERE name = 'login_notes'").fetchone():
            return []
        return [row[0] for row in con.execute(
            "SELECT pid FROM login_notes WHERE pid IS NOT NULL ORDER BY id")]
    finally:
        con.close()


def asleep(pid, seconds=2.0):
    """Whether no thread of process pid runs during the next seconds (observed, not awaited)."""
    before = context_switches(pid)
    time.sleep(seconds)
    return context_switches(pid) == before


class SessionManager:
    """smprobe: the notes started with its address in SESSION_MANAGER register with it; send()
    passes it a command (checkpoint, logout, die, cancel), and its report lines pile up. A mute
    one takes every connection and never answers."""

    def __init__(self, desktop, mute=False):
        self.proc = subprocess.Popen([e2e.tool_path("plinnet_smprobe", "PLINNET_SMPROBE")]
                                     + (["--mute"] if mute else []),
                                     env=desktop.base_env(), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        first = self.proc.stdout.readline().strip()
        ready = self.proc.stdout.readline().strip()
        if not first.startswith("SESSION_MANAGER=") or ready != "ready":
            raise e2e.E2EError(f"smprobe did not start: {first!r} {ready!r}")
        self.env = {"SESSION_MANAGER": first.split("=", 1)[1]}
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.append(line.strip())

    def count(self, prefix):
        return sum(1 for line in list(self.lines) if line.startswith(prefix))

    def wait_count(self, prefix, n):
        e2e.poll(lambda: self.count(prefix) >= n, 30,
                 f"{n} lines {prefix!r} from smprobe; so far {self.lines}")
        return self.count(prefix)

    def send(self, command):
        sent = self.count(f"sent {command}")
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        self.wait_count(f"sent {command}", sent + 1)

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        self.reader.join()
        self.proc.stdin.close()
        self.proc.stdout.close()


def notes_living_in(home):
    """pids of the notes that plinnet-login started for this home (they inherit its folder)."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            exe = os.readlink(f"/proc/{entry}/exe")
            cwd = os.readlink(f"/proc/{entry}/cwd")
        except OSError:
            continue
        if os.path.basename(exe) == "plinnet" and cwd == home:
            pids.append(int(entry))
    return sorted(pids)


class LoginTest(e2e.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.home = self.new_home(NOTES)
        self.store = self.home.store
        self.addCleanup(self.end_started_notes)

    def end_started_notes(self):
        for pid in notes_living_in(self.home):
            try:
                os.kill(pid, 15)
            except ProcessLookupError:
                pass
        e2e.poll(lambda: not notes_living_in(self.home), what="the started notes to end")

    def run_login(self, home=None):
        """Runs plinnet-login as a login would and waits until it has ended. Its output goes to
        a file: the notes it starts keep that open for as long as they live."""
        home = home or self.home
        log = os.path.join(self.desktop.root, "plinnet-login.log")
        with open(log, "wb") as out:
            status = subprocess.run([e2e.tool_path("plinnet-login")],
                                    env=self.desktop.home_env(home), cwd=home, stdout=out,
                                    stderr=out, timeout=120).returncode
        with open(log, errors="replace") as f:
            self.assertEqual(status, 0, f.read())

    def start_login(self):
        """Starts plinnet-login as a login would, with its output in a file of its own."""
        out = tempfile.TemporaryFile(dir=self.desktop.root)
        self.addCleanup(out.close)
        proc = subprocess.Popen([e2e.tool_path("plinnet-login")],
                                env=self.desktop.home_env(self.home), cwd=self.home, stdout=out,
                                stderr=out)
        return proc, out

    def test_marked_notes_come_back_each_in_its_own_process(self):
        # Notes 2, 3 and 4 were open at the end of the session; note 1 was not.
        write_marks(self.store, [(2, NOTES[1]), (4, NOTES[3]), (3, NOTES[2])])
        self.run_login()

        # A reopened note keeps its text as its draft, under its own process.
        # Three start-ups in a row on a busy machine.
        drafts = e2e.poll(lambda: len(read_drafts(self.store)) == 3 and read_drafts(self.store),
                          60, "three reopened notes")
        self.assertEqual(sorted(drafts.values()), sorted(NOTES[1:]))
        self.assertEqual(sorted(drafts), notes_living_in(self.home))
        for pid in drafts:
            self.assertTrue(self.desktop.windows_of_pid(pid), f"note {pid} has no window")
        self.assertEqual(saved_notes(self.store), [NOTES[0]])
        self.assertEqual(read_marks(self.store), [])
        self.assertEqual(read_store(self.store)[key("IsNew")], 0)

    def test_a_note_that_left_the_list_since_is_not_opened(self):
        # Note 2 was reopened from the menu after the session ended: note 3 moved down to 2.
        seed_store(self.store, [NOTES[0], NOTES[2], NOTES[3]])
        write_marks(self.store, [(2, NOTES[1]), (3, NOTES[2])])
        self.run_login()
        e2e.poll(lambda: list(read_drafts(self.store).values()) == [NOTES[2]],
                 what="only the marked note still in the list")
        self.assertEqual(len(notes_living_in(self.home)), 1)
        self.assertEqual(saved_notes(self.store), [NOTES[0], NOTES[3]])

    def test_nothing_opens_when_turned_off(self):
        e2e.write_preferences(self.home.config, {"ReopenAtLogin": 0})
        write_marks(self.store, [(1, NOTES[0]), (2, NOTES[1])])
        self.run_login()
        self.assertEqual(notes_living_in(self.home), [])
        self.assertEqual(saved_notes(self.store), NOTES)
        # Marks left now would bring old notes back when it is turned on again.
        self.assertEqual(read_marks(self.store), [])

    def test_no_store_is_made_for_a_user_without_notes(self):
        home = self.new_home()
        self.run_login(home)
        self.assertFalse(os.path.exists(home.store))

    def test_a_shutdown_marks_the_open_notes_and_a_kill_does_not(self):
        # A bus of the test's own stands in for the system bus, and a probe for logind.
        socket = os.path.join(self.desktop.root, "system_bus")
        bus = self.desktop.start_program("dbus-daemon", ["dbus-daemon", "--session", "--nofork",
                                                         f"--address=unix:path={socket}"])
        self.addCleanup(self.desktop.stop_program, bus)
        e2e.poll(lambda: os.path.exists(socket), what="the test's bus")
        bus_env = {"DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={socket}"}
        probe = subprocess.Popen([e2e.tool_path("plinnet_login1probe", "PLINNET_LOGIN1PROBE")],
                                 env={**self.desktop.home_env(self.home), **bus_env},
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        def end_probe():
            probe.kill()
            probe.wait()
            probe.stdin.close()
            probe.stdout.close()
        self.addCleanup(end_probe)
        self.assertEqual(e2e.read_line(probe.stdout, "the logind probe to say ready"), "ready")

        env = {**e2e.fixed_clock_env("2026-12-16 14:05:00"), **bus_env}
        notes = []
        for text in ("killed by hand", "open at shutdown"):
            note = self.start_note(home=self.home, env=env)
            self.type_into(note, text)
            self.wait_for_draft(note, record(TITLE, text))
            notes.append(note)
        notes[0].signal(signal.SIGTERM)
        self.assertEqual(notes[0].wait_exit(), 0, notes[0].stderr())

        probe.stdin.write("shutdown\n")
        probe.stdin.flush()
        # Announced, the shutdown may still be called off: the note saves and stays, until the
        # shutdown ends it.
        e2e.poll(lambda: marked_open_notes(self.store) == [notes[1].pid],
                 what="the open note marked")
        self.assertTrue(notes[1].alive(), notes[1].stderr())
        notes[1].signal(signal.SIGTERM)
        self.assertEqual(notes[1].wait_exit(), 0, notes[1].stderr())
        kept = NOTES + [record(TITLE, "killed by hand"), record(TITLE, "open at shutdown")]
        self.assertEqual(saved_notes(self.store), kept)
        self.assertEqual(read_marks(self.store), [(6, kept[5])])

        # At the next login only the note that was open at the shutdown comes back.
        self.run_login()
        drafts = e2e.poll(lambda: read_drafts(self.store), what="the note back after login")
        self.assertEqual(list(drafts.values()), [kept[5]])
        self.assertEqual(saved_notes(self.store), kept[:5])

    def wait_reopened(self, n):
        """The records of the n notes that plinnet-login opened, once all n have taken theirs."""
        drafts = e2e.poll(lambda: len(read_drafts(self.store)) == n and read_drafts(self.store),
                          60, f"{n} reopened notes")
        self.assertEqual(sorted(drafts), notes_living_in(self.home))
        return sorted(drafts.values())

    def test_twins_both_marked_both_come_back(self):
        seed_store(self.store, [NOTES[0], NOTES[0], NOTES[1], NOTES[2]])
        write_marks(self.store, [(1, NOTES[0]), (2, NOTES[0]), (3, NOTES[1])])
        self.run_login()
        self.assertEqual(self.wait_reopened(3), [NOTES[0], NOTES[0], NOTES[1]])
        self.assertEqual(saved_notes(self.store), [NOTES[2]])
        self.assertEqual(read_marks(self.store), [])

    def test_a_hand_over_no_note_took_is_dropped_not_waited_on(self):
        # A note handed saved note 2 over and its copy died before it read it.
        seed_store(self.store, IsNew=2)
        write_marks(self.store, [(3, NOTES[2])])
        self.run_login()
        self.assertEqual(self.wait_reopened(1), [NOTES[2]])
        self.assertEqual(saved_notes(self.store), [NOTES[0], NOTES[1], NOTES[3]])
        self.assertEqual(read_store(self.store)[key("IsNew")], 0)

    def test_two_companions_at_once_open_every_marked_note_once(self):
        records = NOTES + [record("01.02.26 - 10:00", f"more {i}") for i in range(4)]
        seed_store(self.store, records)
        marked = [2, 3, 4, 6, 7, 8]
        write_marks(self.store, [(n, records[n - 1]) for n in marked])
        companions = [self.start_login() for _ in range(2)]
        for proc, out in companions:
            status = proc.wait(120)
            out.seek(0)
            self.assertEqual(status, 0, out.read())
        self.assertEqual(self.wait_reopened(6), sorted(records[n - 1] for n in marked))
        self.assertEqual(saved_notes(self.store), [records[0], records[4]])
        self.assertEqual(read_marks(self.store), [])

    def test_a_note_ended_as_it_starts_keeps_the_note_it_was_handed(self):
        # A logout right as the note comes back: SIGTERM the moment its process shows.
        write_marks(self.store, [(2, NOTES[1])])
        companion, out = self.start_login()
        pid = e2e.poll(lambda: notes_living_in(self.home), 60, "the reopened note's process")[0]
        os.kill(pid, signal.SIGTERM)
        out.seek(0)
        self.assertEqual(companion.wait(120), 0, out.read())
        e2e.poll(lambda: not notes_living_in(self.home), what="the note to end")
        # It took its note and saved it again as it closed: nothing is lost or left pending.
        self.assertEqual(saved_notes(self.store), [NOTES[0], NOTES[2], NOTES[3], NOTES[1]])
        self.assertEqual(read_store(self.store)[key("IsNew")], 0)
        self.assertEqual(read_drafts(self.store), {})

    # under a session manager

    def start_session_manager(self, mute=False):
        sm = SessionManager(self.desktop, mute)
        self.addCleanup(sm.stop)
        return sm

    def write_note(self, sm, text):
        note = self.start_note(home=self.home,
                               env={**e2e.fixed_clock_env("2026-12-16 14:05:00"), **sm.env})
        self.type_into(note, text)
        self.wait_for_draft(note, record(TITLE, text))
        return note

    def test_a_checkpoint_saves_each_note_and_leaves_it_open(self):
        sm = self.start_session_manager()
        notes = [self.write_note(sm, text) for text in ("one", "two")]
        sm.wait_count("registered", 2)
        for asked in (1, 2):
            sm.send("checkpoint")
            sm.wait_count("save-done 1", 2 * asked)
        self.assertEqual(sm.count("save-done 0"), 0)
        for note in notes:
            self.assertTrue(note.alive(), note.stderr())
            self.assertTrue(note.windows(), f"note {note.pid} has no window")
        # Marked once each, however often asked.
        self.assertEqual(sorted(marked_open_notes(self.store)), sorted(n.pid for n in notes))
        # The notes come back through plinnet-login: the session manager must not start them.
        self.assertIn("restart-hint 3", sm.lines)

        # Ended from outside later, a note goes into the list with its mark.
        notes[0].signal(signal.SIGTERM)
        self.assertEqual(notes[0].wait_exit(), 0, notes[0].stderr())
        self.assertEqual(saved_notes(self.store), NOTES + [record(TITLE, "one")])
        self.assertEqual(read_marks(self.store), [(5, record(TITLE, "one"))])
        self.assertEqual(marked_open_notes(self.store), [notes[1].pid])

    def test_a_cancelled_logout_keeps_the_notes_and_a_finished_one_brings_each_back_once(self):
        sm = self.start_session_manager()
        texts = ("closed by hand", "kept a", "kept b")
        notes = [self.write_note(sm, text) for text in texts]
        sm.wait_count("registered", 3)
        sm.send("logout")
        sm.wait_count("save-done 1", 3)
        sm.send("cancel")
        # The user goes on with every note open, and closes one.
        self.assertEqual(read_drafts(self.store),
                         {n.pid: record(TITLE, t) for n, t in zip(notes, texts)})
        for note in notes:
            self.assertTrue(note.alive(), note.stderr())
        self.desktop.activate(notes[0].window)
        self.desktop.chord("alt", "F4")
        self.assertEqual(notes[0].wait_exit(), 0, notes[0].stderr())
        closed = NOTES + [record(TITLE, "closed by hand")]
        self.assertEqual(saved_notes(self.store), closed)
        self.assertEqual(sorted(marked_open_notes(self.store)), sorted(n.pid for n in notes[1:]))

        # This time the logout goes through.
        sm.send("logout")
        sm.wait_count("save-done 1", 5)
        sm.send("die")
        for note in notes[1:]:
            self.assertEqual(note.wait_exit(), 0, note.stderr())
        kept = [record(TITLE, "kept a"), record(TITLE, "kept b")]
        self.assertEqual(saved_notes(self.store)[:5], closed)
        self.assertEqual(sorted(saved_notes(self.store)[5:]), kept)
        self.assertEqual(sorted(r for _, r in read_marks(self.store)), kept)

        self.run_login()
        self.assertEqual(self.wait_reopened(2), kept)
        self.assertEqual(saved_notes(self.store), closed)
        # Once: the next login finds nothing more to open.
        reopened = notes_living_in(self.home)
        self.run_login()
        self.assertEqual(notes_living_in(self.home), reopened)
        self.assertEqual(saved_notes(self.store), closed)

    def test_a_note_that_dies_after_a_save_request_comes_back_at_login(self):
        sm = self.start_session_manager()
        note = self.write_note(sm, "killed")
        sm.wait_count("registered", 1)
        sm.send("checkpoint")
        sm.wait_count("save-done 1", 1)
        note.signal(signal.SIGKILL)
        note.wait_exit()
        self.run_login()
        self.assertEqual(self.wait_reopened(1), [record(TITLE, "killed")])
        self.assertEqual(saved_notes(self.store), NOTES)
        self.assertEqual(read_marks(self.store), [])
        self.assertEqual(marked_open_notes(self.store), [])

    def test_notes_outlive_a_session_manager_that_goes_away(self):
        # A manager killed (or restarted) is not the session ending: the notes stay open and
        # asleep, keep their marks, and one that the session ends later goes into the list
        # with its mark.
        sm = self.start_session_manager()
        notes = [self.write_note(sm, text) for text in ("one", "two")]
        sm.wait_count("registered", 2)
        sm.send("checkpoint")
        sm.wait_count("save-done 1", 2)
        sm.stop()
        for note in notes:
            e2e.poll(lambda: not note.alive() or "session manager has gone" in note.stderr(),
                     what=f"note {note.pid} to hear the manager go")
            self.assertTrue(note.alive(), note.stderr())
            e2e.poll(lambda: asleep(note.pid), 30, f"note {note.pid} asleep for 2 s")
            self.assertTrue(note.windows(), f"note {note.pid} has no window")
        self.assertEqual(sorted(marked_open_notes(self.store)), sorted(n.pid for n in notes))

        notes[0].signal(signal.SIGTERM)
        self.assertEqual(notes[0].wait_exit(), 0, notes[0].stderr())
        self.assertEqual(saved_notes(self.store), NOTES + [record(TITLE, "one")])
        self.assertEqual(read_marks(self.store), [(5, record(TITLE, "one"))])
        self.assertEqual(marked_open_notes(self.store), [notes[1].pid])

    def test_a_session_manager_that_never_answers_holds_nothing_up(self):
        # The window shows and takes typing (write_note waits for both), the note sleeps, and
        # SIGTERM ends it saved, while its connection waits on.
        sm = self.start_session_manager(mute=True)
        note = self.write_note(sm, "no answer")
        sm.wait_count("accepted", 1)
        e2e.poll(lambda: asleep(note.pid), 30, "the note asleep for 2 s")
        note.signal(signal.SIGTERM)
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(self.store), NOTES + [record(TITLE, "no answer")])


if __name__ == "__main__":
    e2e.main()
