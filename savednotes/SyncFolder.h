// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Note.h"
#include "SyncSeenStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class ValueStore;

// The sync folder: the saved-notes list mirrored, both ways, as one UTF-8 .txt file per note
// (named as --export names them) in a folder that a sync tool keeps the same on several
// machines. The folder holds the notes only; what this machine last saw of it lives in the local
// store (SyncSeenStore). A step reads the folder first (scan, no store, any thread), then
// compares it with the list and the bookkeeping and changes both in one unit of the store
// (apply), so that notes running steps at once do each change once.
//
// Nothing is ever merged or dropped: a note changed on both sides before they met is kept
// twice. A folder that is missing, unreadable or suddenly holds none of the files it held takes
// nothing out of the list and is written nothing: the step waits.
namespace SyncFolder {

// The folder set on this machine; empty when sync is off. Cheap: one settings read.
QString folder(ValueStore &store);
// Sets the folder (absolute, as given) and forgets the bookkeeping, so that the folder is taken
// as new at the next step; an empty folder turns sync off. In one unit; false when it failed.
bool setFolder(SyncSeenStore &store, const QString &folder);

// The hash of a file's bytes, and of a note's title and text, as the bookkeeping keeps them.
QByteArray fileHash(const QByteArray &bytes);
QByteArray noteHash(const Note &note);

// A .txt file of the folder as the scan found it.
struct ScannedFile
{
    QString name;
    QString path; // the file to read: in the folder, or the file in it that a link leads to
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since 1970
    qint64 inode = 0;
    qint64 changed = 0; // its status-change time, nanoseconds since 1970
    QByteArray hash;
    bool read = false; // its bytes were read (they differ from what was seen): text holds them
    QString text;
    QString refusal; // why it cannot be a note (NoteFiles::decode's refusals); empty when it can
    bool moved = false; // it changed since the scan, or came since: left to the next step
};

// What a scan read of the folder, with no store access (safe on any thread).
struct Scan
{
    QList<ScannedFile> files; // oldest first, as an import takes them
    QStringList leftOut; // links left alone, "name: why"
    QString error; // why the folder could not be read; empty when it could
};

// The bookkeeping as the scan needs it, read from the store (on the store's thread).
using Seen = QList<SeenFile>;
Seen seen(SyncSeenStore &store);

// Reads the folder: every .txt file (a name's case aside) that is no hidden or temporary file,
// links only to files inside the folder. A file whose size, time, inode and status-change time
// are those seen is not read: its hash is the one seen.
Scan scan(const QString &folder, const Seen &seen);

// The rules, with neither the store nor the folder: what a step does with a list, a scanned
// folder and the bookkeeping.
struct ListedNote
{
    qint16 number = 0; // where it stands in the list, from 1
    Note note;
};
struct FileToWrite
{
    Note note; // the listed note the file is for
    qint16 number = 0;
};
struct Plan
{
    bool waiting = false; // nothing is to change: why says why
    QString why;
    QList<Note> append; // new notes, in order
    QList<qint16> takeOut; // listed notes to take out, by number
    QList<std::pair<qint16, Note>> replace; // listed notes whose text a changed file replaces
    QList<FileToWrite> write;
    QList<SeenFile> remove; // files to remove, as they were seen
    Seen seen; // the bookkeeping after the step, but for the files still to write
    int conflicts = 0; // notes kept twice
    QStringList conflictNames; // the files that came in as such notes
    QStringList refused; // "name: why"
};
Plan plan(const QList<ListedNote> &notes, const Scan &scan, const Seen &seen);

struct Outcome
{
    bool done = false; // the step ran (false: store busy or failed: try at the next cue)
    bool waiting = false; // safety: nothing changed; why says why, for the notice line
    QString why;
    // Notes that came in (those kept twice among them), changed and left the list; files written
    // and removed; notes kept twice.
    int added = 0, changed = 0, removed = 0, written = 0, deleted = 0, conflicts = 0;
    QStringList refused; // files left alone (and links not followed), "name: why"
    // What failed: the unit when !done, or a file that could not be written (a file that could
    // not be removed, changed meanwhile, is left to the next step).
    QString error;
    bool listChanged() const { return added > 0 || changed > 0 || removed > 0; }
};

// In one unit: compares the scan with the list and the bookkeeping, changes both sides. A file
// that changed since the scan is left to the next step; a scan of a folder that is no longer the
// one set changes nothing.
Outcome apply(SyncSeenStore &store, const QString &folder, const Scan &scan);
// seen + scan + apply on the calling thread: the command line, and a note after it changed the
// list. Done and nothing changed when no folder is set.
Outcome run(SyncSeenStore &store);

// For --sync-status, read only: the folder, its note files, the last change and what the next
// step would leave alone or wait for.
struct Status
{
    QString folder;
    int files = 0; // the note files in it (those it can read)
    QString lastChange; // when and which way, as kept by the last step that changed something
    QStringList conflicts; // notes kept twice by the last steps, by file name
    QStringList refused;
    bool waiting = false;
    QString why;
};
Status status(SyncSeenStore &store);

} // namespace SyncFolder
