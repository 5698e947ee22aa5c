# SPDX-License-Identifier: GPL-3.0-or-later
"""A damaged store: the note starts, the damaged file stays beside the store exactly as it was,
and every record that can still be read is back in the list of a new store."""
import glob
import os
import random
import shutil
import sqlite3

import plinnet_e2e as e2e
from plinnet_e2e import record, saved_notes

PAGE = 16384
RECORDS = 120


def note_record(n):
    # A couple of kilobytes, like a real note: the list spans many pages.
    return record(f"Note {n}", f"line {n} " * 180)


class DamagedStoreTest(e2e.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.home = self.new_home()
        self.store = self.home.store

    def damaged_copies(self):
        return [p for p in glob.glob(self.store + ".damaged-*")
                if not p.endswith(("-wal", "-shm"))]

    def start_and_read_the_message(self):
        """Starts a note; it must show its window and say, once, where the damaged copy is."""
        d = self.desktop
        note = self.start_note(home=self.home, wait=False)
        window = note.wait_window(predicate=lambda w: d.geometry(w) == e2e.START_PLACE)
        box = note.wait_window(predicate=lambda w: w != window and d.title(w) == "Plinnet")
        self.assertTrue(any("damaged" in l for l in note.stderr().splitlines()), note.stderr())
        d.activate(box)
        d.key("Return")
        e2e.poll(lambda: note.windows() == [window], what="the message closed")
        self.assertTrue(note.stays_alive(1), note.stderr())
        return note

    def test_a_file_of_random_bytes(self):
        os.makedirs(os.path.dirname(self.store), mode=0o700, exist_ok=True)
        damaged = random.Random(7).randbytes(40000)
        with open(self.store, "wb") as f:
            f.write(damaged)

        note = self.start_and_read_the_message()
        copies = self.damaged_copies()
        self.assertEqual(len(copies), 1, copies)
        with open(copies[0], "rb") as f:
            self.assertEqual(f.read(), damaged)
        self.assertEqual(saved_notes(self.store), [])
        note.stop()

    def test_a_store_with_a_page_of_the_list_overwritten(self):
        e2e.seed_store(self.store, [note_record(n) for n in range(1, RECORDS + 1)], Color=3)
        con = sqlite3.connect(self.store)
        # As the program keeps its store: what a note writes before it finds the damage goes to
        # the journal, which is kept beside the damaged copy.
        con.execute("PRAGMA journal_mode = WAL")
        leaves = [p for (p,) in con.execute("SELECT pageno FROM dbstat WHERE name = 'settings'"
                                            " AND pagetype = 'leaf' ORDER BY pageno")]
        con.close()
        with open(self.store, "r+b") as f:
            f.seek((leaves[len(leaves) // 2] - 1) * PAGE)
            f.write(random.Random(13).randbytes(PAGE))
        with open(self.store, "rb") as f:
            damaged = f.read()
        # What can still be read, found record by record, another way than the note reads.
        probe = os.path.join(self.home, "probe.sqlite")
        shutil.copy(self.store, probe)
        con = sqlite3.connect(probe)
        readable = []
        for n in range(1, RECORDS + 1):
            try:
                if con.execute("SELECT length(value) FROM settings WHERE app = 'Ventrask' AND section ="
                               " 'Plinnet' AND key = ?", (str(n),)).fetchone():
                    readable.append(note_record(n))
            except sqlite3.DatabaseError:
                pass
        con.close()
        self.assertTrue(RECORDS // 2 < len(readable) < RECORDS, len(readable))

        note = self.start_and_read_the_message()
        copies = self.damaged_copies()
        self.assertEqual(len(copies), 1, copies)
        with open(copies[0], "rb") as f:
            self.assertEqual(f.read(), damaged)
        self.assertEqual(saved_notes(self.store), readable)
        note.stop()


    def test_a_store_cut_off_in_the_middle_of_its_last_page(self):
        # The colour first, on a page of its own that survives; a saved note waits to open, and
        # the list's last page is half gone: the damage shows only as the note reads the list.
        e2e.seed_store(self.store, Color=3)
        e2e.seed_store(self.store, [note_record(n) for n in range(1, RECORDS + 1)],
                       IsNew=RECORDS)
        con = sqlite3.connect(self.store)
        con.execute("PRAGMA journal_mode = WAL")
        con.close()
        size = os.path.getsize(self.store)
        with open(self.store, "r+b") as f:
            f.truncate(size - PAGE // 2)

        # The one message is the rescue's, with no word before it of a note opening empty.
        note = self.start_and_read_the_message()
        self.assertEqual(len(self.damaged_copies()), 1)
        self.assertGreater(len(saved_notes(self.store)), RECORDS // 2)
        note.stop()

if __name__ == "__main__":
    e2e.main()
