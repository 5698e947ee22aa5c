#pragma once

#include "NoteRecord.h"

#include <QStringList>

class SettingsService;

// The saved-notes list in the settings store: the count "Notes" and records 1 to N, oldest
// first, and "IsNew", through which one note tells the copy it starts which record to open.
// Every read-modify-write runs as one unit of the store, so notes closing or starting together
// each get their own numbers and a process killed midway leaves the list whole.
namespace SavedNotesList {

// The most notes the list can hold: the count is a 16-bit number.
inline constexpr qint16 MaxNotes = 32767;

enum class SaveResult { NothingToSave, Saved, ListFull, Failed };

// Appends the note as record N + 1 unless its text is blank (spaces only). A damaged count
// below 0 appends as record 1, so the note lands where a list shows it.
SaveResult saveNote(SettingsService &settings, const QString &title, const QString &text,
                    qint16 *number = nullptr);

struct Listing
{
    // The count as stored; below 0 only in a damaged store.
    qint16 count = 0;
    // The menu captions of records 1 to count.
    QStringList captions;
};

// The count and every record's caption, read in one short read transaction.
Listing readListing(SettingsService &settings);

struct Reopen
{
    qint16 notes = 0;      // the count as read before the note was taken out
    qint16 reopen = 0;     // the record number that "IsNew" asked for; 0 for a new note
    bool opened = false;   // a saved note was taken out of the list
    NoteRecord::Parts note;
    bool failed = false;   // the store could not be changed; nothing was taken out
};

// The start-up step: when "IsNew" names a record of the list, takes it out (later records move
// down by one) and resets "IsNew". A number outside the list resets "IsNew" and opens nothing.
Reopen reopenSavedNote(SettingsService &settings);

// Empties the list; the records stay in the store above the count.
bool deleteAll(SettingsService &settings);
// Sets "IsNew" for the copy about to start.
bool handOver(SettingsService &settings, qint16 number);

} // namespace SavedNotesList
