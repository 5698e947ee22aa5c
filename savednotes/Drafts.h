// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LoginMarkStore.h"
#include "SavedNotesList.h"

#include <functional>

// The drafts of open notes: a note that holds text keeps its record in the store while it is
// open, so that a note that dies without closing (a crash, a kill, a power cut) loses nothing.
// The next note to start puts the drafts of notes that are gone into the saved-notes list.
namespace Drafts {

// This process, as a draft names its owner.
DraftOwner thisProcess();
// Whether the process the owner names still runs (a zombie does not).
bool isRunning(const DraftOwner &owner);

// Keeps the note's draft; a blank note keeps none.
bool keep(DraftStore &store, const DraftOwner &owner, const Note &note);
// Saves the note into the list as the close does (SavedNotesList::append), and drops its draft
// in the same unit. A mark to open the
// note again at the next login (see checkpoint) follows it into the list with keepLoginMark (the
// note ends with the session) and is dropped otherwise (the user closed it).
SavedNotesList::SaveResult saveInPlaceOfDraft(LoginMarkStore &store, const DraftOwner &owner,
    const Note &note, const SavedNotesList::Reopened *replacing, bool keepLoginMark = false);
// The desktop asks the notes to save while they stay open: keeps the note's draft, on disk before
// it returns, and with markForLogin marks the note to open again at the next login, in one
// unit. A blank note keeps neither. The mark names the note itself, so one note is marked once
// however often it is asked; it follows the note into the list when the note is saved there,
// whether by its own close or by recover() after it died.
bool checkpoint(
    LoginMarkStore &store, const DraftOwner &owner, const Note &note, bool markForLogin);
// Takes a reopened note out of the list and keeps it as the note's draft in the same unit, so
// that its text is in the store all along.
bool takeOver(DraftStore &store, const DraftOwner &owner, const SavedNotesList::Reopened &reopened,
    const Note &note);

// Appends the draft of every owner that no longer runs to the saved-notes list, one unit each,
// and returns how many were appended. A draft that another note took meanwhile is skipped. It
// stops at a unit that finds the store busy, which store.storeBusy() then says.
int recover(
    LoginMarkStore &store, const std::function<bool(const DraftOwner &)> &running = &isRunning);

} // namespace Drafts
