"""Back after login: plinnet-login opens again the notes that were open when the session ended,
each in a process of its own, one after the other, through the store's hand-over."""
import os
import signal
import sqlite3
import subprocess

import plinnet_e2e as e2e
from plinnet_e2e import key, read_drafts, read_store, record, saved_notes, write_store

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
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    try:
        return con.execute("SELECT number, record FROM login_notes ORDER BY id").fetchall()
    finally:
        con.close()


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
        self.home = self.desktop.new_home()
        self.store = e2e.home_store_path(self.home)
        write_store(self.store, {key("Notes"): len(NOTES),
                                 **{key(str(i)): r for i, r in enumerate(NOTES, 1)}})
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
        write_store(self.store, {key("Notes"): 3, key("1"): NOTES[0], key("2"): NOTES[2],
                                 key("3"): NOTES[3]})
        write_marks(self.store, [(2, NOTES[1]), (3, NOTES[2])])
        self.run_login()
        e2e.poll(lambda: list(read_drafts(self.store).values()) == [NOTES[2]],
                 what="only the marked note still in the list")
        self.assertEqual(len(notes_living_in(self.home)), 1)
        self.assertEqual(saved_notes(self.store), [NOTES[0], NOTES[3]])

    def test_nothing_opens_when_turned_off(self):
        e2e.write_preferences(os.path.join(self.home, ".config", "Ventrask", "Ventrask.conf"),
                              {"ReopenAtLogin": 0})
        write_marks(self.store, [(1, NOTES[0]), (2, NOTES[1])])
        self.run_login()
        self.assertEqual(notes_living_in(self.home), [])
        self.assertEqual(saved_notes(self.store), NOTES)
        # Marks left now would bring old notes back when it is turned on again.
        self.assertEqual(read_marks(self.store), [])

    def test_no_store_is_made_for_a_user_without_notes(self):
        home = self.desktop.new_home()
        self.run_login(home)
        self.assertFalse(os.path.exists(e2e.home_store_path(home)))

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
            self.desktop.activate(note.window)
            self.desktop.type_text(text)
            e2e.poll(lambda: read_drafts(self.store).get(note.pid) == record(TITLE, text),
                     what=f"the draft of {text!r}")
            notes.append(note)
        notes[0].signal(signal.SIGTERM)
        self.assertEqual(notes[0].wait_exit(), 0, notes[0].stderr())

        probe.stdin.write("shutdown\n")
        probe.stdin.flush()
        self.assertEqual(notes[1].wait_exit(), 0, notes[1].stderr())
        kept = NOTES + [record(TITLE, "killed by hand"), record(TITLE, "open at shutdown")]
        self.assertEqual(saved_notes(self.store), kept)
        self.assertEqual(read_marks(self.store), [(6, kept[5])])

        # At the next login only the note that was open at the shutdown comes back.
        self.run_login()
        drafts = e2e.poll(lambda: read_drafts(self.store), what="the note back after login")
        self.assertEqual(list(drafts.values()), [kept[5]])
        self.assertEqual(saved_notes(self.store), kept[:5])


if __name__ == "__main__":
    e2e.main()
