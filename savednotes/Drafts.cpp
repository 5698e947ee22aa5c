// SPDX-License-Identifier: GPL-3.0-or-later
#include "Drafts.h"

#include "NoteRecord.h"
#include "SavedNotesLog.h"
#include "SettingsKeys.h"

#include "platform/Process.h"

namespace Drafts {

DraftOwner thisProcess()
{
    return Process::self();
}

bool isRunning(const DraftOwner &owner)
{
    return Process::isRunning(owner);
}

// Clearing a note's text also removes the draft kept earlier, so the old text is not recovered
// later. The unit opened here joins the caller's when checkpoint() or takeOver() calls this inside
// their own.
bool keep(DraftStore &store, const DraftOwner &owner, const Note &note)
{
    if (NoteRecord::isBlank(note.text))
        return store.runUnit([&] { return store.removeDraft(owner); });
    const QString record = NoteRecord::build(note);
    return store.runUnit([&] { return store.putDraft(owner, record); });
}

SavedNotesList::SaveResult saveInPlaceOfDraft(LoginMarkStore &store, const DraftOwner &owner,
    const Note &note, const SavedNotesList::Reopened *replacing, bool keepLoginMark)
{
    using SavedNotesList::SaveResult;
    SaveResult result = SaveResult::Failed;
    // The inner unit is part of this one: the record, the draft and the mark change together.
    const bool ok = store.runUnit([&] {
        qint16 number = 0;
        result = SavedNotesList::append(store, note, &number, replacing);
        // Returning false fails the whole unit, so the draft and the mark stay as they were and
        // the text is still in the store.
        if (result == SaveResult::Failed || result == SaveResult::ListFull)
            return false;
        // With any result but Saved there is no new record for the mark to name, so it is settled
        // with number 0, which drops it.
        const bool kept = keepLoginMark && result == SaveResult::Saved;
        return store.settleLoginMark(
                   owner, kept ? number : qint16(0), kept ? NoteRecord::build(note) : QString())
            && store.removeDraft(owner);
    });
    // append() may have set Saved before a later step failed the unit, so result alone cannot be
    // trusted here. ListFull is passed on so that the caller can tell it from other failures.
    if (!ok && result != SaveResult::ListFull)
        return SaveResult::Failed;
    return result;
}

bool checkpoint(LoginMarkStore &store, const DraftOwner &owner, const Note &note, bool markForLogin)
{
    const bool marked = markForLogin && !NoteRecord::isBlank(note.text);
    return store.runUnit(
        [&] {
            // Without markForLogin, or once the note is blank, a mark from an earlier checkpoint
            // is dropped. The draft and the mark are written in the one synced unit.
            return keep(store, owner, note)
                && (marked ? store.markOpenNote(owner)
                           : store.settleLoginMark(owner, 0, QString()));
        },
        ValueStore::Durability::Synced);
}

bool takeOver(DraftStore &store, const DraftOwner &owner, const SavedNotesList::Reopened &reopened,
    const Note &note)
{
    // If the note cannot be taken out of the list, keep() is not reached; if keep() fails, the
    // unit fails and the note stays in the list.
    return store.runUnit(
        [&] { return SavedNotesList::takeOut(store, reopened) && keep(store, owner, note); });
}

// An owner for which running returns true is passed over, whatever the reason: LoginNotes also
// returns true for owners without a mark, to leave their drafts alone.
int recover(LoginMarkStore &store, const std::function<bool(const DraftOwner &)> &running)
{
    QList<DraftOwner> owners;
    store.runReadUnit([&] {
        owners = store.draftOwners();
        return true;
    });
    int recovered = 0;
    for (const DraftOwner &owner : std::as_const(owners)) {
        if (running(owner))
            continue;
        // Tells a recovered draft from one that was gone already, where the unit succeeds with
        // nothing appended.
        bool appended = false;
        // Read again inside the unit: another note starting now may have taken it already.
        const bool ok = store.runUnit([&] {
            const QVariant record = store.readDraft(owner);
            if (!record.isValid())
                return true;
            const auto result = SavedNotesList::appendRecord(store, record.toString());
            // The new record is the last one, so the count read after the append is its number:
            // with 4 notes before, the mark names record 5.
            appended = result == SavedNotesList::SaveResult::Saved;
            // A note marked to open at the next login keeps its mark: it now names the record.
            return appended
                && store.settleLoginMark(
                    owner, SettingsKeys::readInt16(store, SettingsKeys::Notes), record.toString())
                && store.removeDraft(owner);
        });
        // Both are needed, as the unit can still fail after the append when the mark or the draft
        // is settled.
        if (ok && appended)
            ++recovered;
        else if (!ok && store.storeBusy())
            break; // the rest waits until the store is free
        else if (!ok)
            qCWarning(lcSavedNotes, "a note's draft could not be recovered: %s",
                qPrintable(store.lastError()));
    }
    return recovered;
}

} // namespace Drafts
