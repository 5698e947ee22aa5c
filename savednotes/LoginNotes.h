// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LoginMarkStore.h"

#include <functional>

// Notes that were open when the desktop session ended come back at the next login. When the
// desktop asks the notes to save (logout, shutdown, or a checkpoint while the session goes on),
// each note keeps its draft and marks itself; the mark follows the note into the saved-notes list
// when it ends with the session, and is dropped when the user closes it. At login a small
// companion hands each marked note to a new copy of the program through "IsNew", exactly as
// choosing it in the menu does, one after the other.
namespace LoginNotes {

// Inside a unit: the number the marked note stands at in the list now, or 0 when it has left
// the list. The list moves records only down (a note before it reopened) or adds them after it
// (notes saved since), so the record is looked for where it was saved and below, as the very
// record it was saved as; of twins, the nearest one.
qint16 findMarked(ValueStore &store, const LoginMark &mark);

struct Launcher
{
    // Starts a new copy of the program: its process id, or 0 when it could not be started.
    std::function<qint64()> startCopy;
    // Whether a copy it started still runs.
    std::function<bool(qint64 pid)> copyRunning;
    // Whether some note is starting up now, so that a hand-over found pending may still be
    // taken; one that no note will take is left over from a note that died starting.
    std::function<bool()> noteStarting;
    // Whether the note a draft or a mark belongs to still runs.
    std::function<bool(const DraftOwner &)> ownerRunning;
    // Waits a while before the store is read again.
    std::function<void()> pause;
    // True once the companion itself is asked to end.
    std::function<bool()> ending;
    // How many pauses a note may take to start.
    int patience = 0;
};

struct Outcome
{
    int started = 0; // copies started, each with its note
    int gone = 0; // marks whose note was no longer in the list
    // A copy could not be started or did not take its note in time, or the companion was asked
    // to end; the marks not yet handed over stay for the next login.
    bool stopped = false;
};

// Hands every marked note over to a copy of its own, oldest mark first; each copy has taken its
// note out of the list (or ended) before the next starts, so that the numbers handed over stay
// true. A mark leaves the store in the unit that hands its note over, so no note is started
// twice; one that no copy took is marked again. Notes still open keep their marks; the drafts
// of marked notes that died open go into the list first, their marks with them.
Outcome reopenMarked(LoginMarkStore &store, const Launcher &launcher);

// Drops every mark, as when reopening at login is turned off.
bool dropAllMarks(LoginMarkStore &store);

} // namespace LoginNotes
