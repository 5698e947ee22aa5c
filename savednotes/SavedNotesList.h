// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "NoteRecord.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

class KeptCopyStore;
class ValueStore;

// The saved-notes list in the store store: the count "Notes" and records 1 to N, oldest
// first, and "IsNew", through which one note tells the copy it starts which record to open.
// Every read-modify-write runs as one unit of the store, so notes closing or starting together
// each get their own numbers and a process killed midway leaves the list whole.
namespace SavedNotesList {

// The most notes the list can hold: the count is a 16-bit number.
inline constexpr qint16 MaxNotes = 32767;

// A reopened note's record while it is still in the list: it leaves the list only once the
// note's window is up, so that a note ending before then loses nothing.
struct Reopened
{
    QString record;
    qint16 number = 0; // where it stood when the note opened; 0 when there is none
};

enum class SaveResult { NothingToSave, Saved, ListFull, Failed };

// Every reader of the count goes through one of these two, so they all see the same list. A
// count that is not a whole number from 0 to MaxNotes was lost: the list is then every record
// there is, in order, notes deleted earlier included (better one note too many than a note
// overwritten). A missing count is a list that never held a note.

// Inside a writing unit: the count N. A lost count is rebuilt, the records closing up any gaps,
// and written back in the same unit. Nothing when the store could not be changed.
std::optional<qint16> count(ValueStore &store);
// Inside any unit, read only: N as count() gives it, without writing anything.
qint16 listedCount(ValueStore &store);

// The one way a note is saved: appends it as record N + 1 unless its text is blank (spaces only).
// With replacing, the reopened record that the note came from leaves the list in the same unit,
// whether or not the note is then blank.
SaveResult append(ValueStore &store, const Note &note, qint16 *number = nullptr,
    const Reopened *replacing = nullptr);

// Appends a record as it stands, as N + 1.
SaveResult appendRecord(ValueStore &store, const QString &record);

struct Listing
{
    // How many notes the list holds.
    qint16 count = 0;
    // The menu captions of the list's records, in order.
    QStringList captions;
};

// The count and every record's caption, read in one short read transaction. Each record is let
// go of once its caption is taken, so a long list never holds all its texts at once. A lost
// count is shown as count() will rebuild it, and left as it is.
Listing readListing(ValueStore &store);

// The record at position n (from 1) of the list as readListing shows it, read in one short read
// transaction; empty where there is none.
QString readListedRecord(ValueStore &store, qint16 n);

struct Reopen
{
    qint16 notes = 0; // the count as read when the note opened
    qint16 reopen = 0; // the record number that "IsNew" asked for; 0 for a new note
    bool opened = false; // a saved note was read for this note
    Note note;
    bool olderFormat = false; // it was saved by an older version, which kept no title
    Reopened reopened; // the record to take out of the list once the window is up
    bool failed = false; // the store could not be read or changed; nothing was opened
};

// The start-up step: when "IsNew" names a record of the list, reads it and resets "IsNew". The
// record stays in the list until takeOut(). A number outside the list resets "IsNew" and opens
// nothing.
Reopen reopenSavedNote(ValueStore &store);
// Takes a reopened note's record out of the list (later records move down by one). Other notes
// may have changed the list meanwhile, so the record is looked for where it stood, then
// elsewhere; one that is gone already needs nothing. False when the store could not be changed.
bool takeOut(ValueStore &store, const Reopened &reopened);

// The safety copy that Delete All keeps of the list it empties.
struct DeletedCopy
{
    qint64 id = 0; // 0 when the list was empty and nothing was copied
    qint16 notes = 0;
};

// Empties the list; the records stay in the store above the count. A copy of the list is kept
// in the same unit first, so a list is never emptied without one; copy says which it is.
bool deleteAll(KeptCopyStore &store, DeletedCopy *copy = nullptr);
// Appends the notes of a kept copy after the current ones, in their order, and drops the copy,
// in one unit. NothingToSave when the copy is gone (taken back already, or dropped as too old).
SaveResult restoreDeleted(KeptCopyStore &store, qint64 copy, qint16 *restored = nullptr);
// What restoreLastDeleted brought back: how many notes (how many the copy holds when they do
// not fit), and the number the first one took.
struct Restored
{
    qint16 notes = 0;
    qint16 first = 0;
};
// restoreDeleted for the copy that the last Delete All kept, whether or not its Undo is still
// on offer, in one unit. Only that copy counts: NothingToSave when it was taken back already (by
// the Undo or an earlier call) or the last Delete All emptied nothing, even while copies of
// earlier ones are still kept. ListFull, and nothing restored, when its notes would take the
// list past MaxNotes.
SaveResult restoreLastDeleted(KeptCopyStore &store, Restored *restored = nullptr);
// Puts the list of a store rebuilt from a damaged one in order, in one unit: the records that
// came back move up to close the gaps that lost ones left, in their order, and the count follows.
// When the count itself was lost (missing or unreadable), every record found counts, as in
// count(). "IsNew" goes back to 0. Returns the saved notes in the list, or -1 when the store
// could not be changed.
int mendAfterRescue(ValueStore &store);

// Sets "IsNew" for the copy about to start.
bool handOver(ValueStore &store, qint16 number);

// One saved note as the list holds it, for reading it out whole: the note and where it stands.
struct SavedNote : Note
{
    qint16 number = 0;
};

// Every saved note in the list's order, read in one short read transaction (a lost count is
// read as count() would rebuild it). Nothing when the store could not be read.
std::optional<QList<SavedNote>> readNotes(ValueStore &store);

// Appends the notes, in their order, as N + 1 onwards in one unit: all of them or none. Blank
// texts are kept as they are. ListFull, and *room says how many would have fit, when they would
// take the list past MaxNotes; Saved with *first the number the first one took.
SaveResult appendNotes(
    ValueStore &store, const QList<Note> &notes, qint16 *first = nullptr, qint16 *room = nullptr);

// appendNotes for notes that may be in the list already: in the same unit, leaves out each note
// whose title and text, as they would be saved, equal a listed note's or an earlier one's of
// notes. *skipped: the positions in notes of those left out, in order. ListFull (with *room and
// *skipped) when the rest would take the list past MaxNotes; otherwise *first is the number the
// first one appended took, and NothingToSave says that every note was left out.
SaveResult appendNewNotes(ValueStore &store, const QList<Note> &notes,
    QList<qsizetype> *skipped = nullptr, qint16 *first = nullptr, qint16 *room = nullptr);

// A note as the list would hold it once saved (its title cut and trimmed as a record keeps it),
// to tell equal notes apart from the rest.
QString savedForm(const Note &note);

// Inside a writing unit of the caller's: every note of the list, in order (a lost count is
// rebuilt first, as count() does). Nothing when the store could not be read or changed.
std::optional<QList<SavedNote>> notesInUnit(ValueStore &store);

// What a sync step changes in the list, by the numbers that notesInUnit gave in the same unit.
struct ListChange
{
    QList<std::pair<qint16, Note>> replace; // notes whose text changed elsewhere
    QList<qint16> takeOut; // notes removed elsewhere
    QList<Note> append; // new notes, in order
};
// Inside a writing unit of the caller's: replaces, takes out and appends the notes. The notes
// taken out are kept together as a copy that restoreLastDeleted brings back, as Delete All's
// are. ListFull, and nothing changed, when the list would grow past MaxNotes.
SaveResult changeInUnit(KeptCopyStore &store, const ListChange &change);

} // namespace SavedNotesList
