// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavedNotesMenu.h"

#include "note/NoteHost.h"
#include "note/NoticeLine.h"
#include "note/StoreWait.h"
#include "savednotes/KeptCopyStore.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"

#include <QTextDocument>

// Turns the stored list of notes into menu item texts and tool tips, and carries out the item the
// user picks. read and toolTipOf only fetch from the store, while choose leads to deleting or
// reopening. Those jobs, and the undo of a deletion, go through whenFree as attempts that return
// false only while the store is busy, so that StoreWait can run them again; success and reported
// failures both return true and end the job. A deletion leaves a copy in the store, whose id the
// notice line's Undo passes to undoDeleteAll.
SavedNotesMenu::SavedNotesMenu(
    QWidget *window, KeptCopyStore &store, NoteHost &host, NoticeLine *notice, StoreWait *wait)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_host(host)
    , m_notice(notice)
    , m_wait(wait)
{
}

QString SavedNotesMenu::itemText(QString caption)
{
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QString SavedNotesMenu::toolTip(const QString &preview)
{
    if (preview.isEmpty())
        return {};
    // Kept as the preview's own lines, with its runs of spaces folded already.
    return Qt::convertFromPlainText(preview, Qt::WhiteSpaceNormal);
}

SavedNotesMenu::Items SavedNotesMenu::read() const
{
    const SavedNotesList::Listing listing = SavedNotesList::readListing(m_store);
    Items items;
    items.count = listing.count;
    items.texts.reserve(listing.captions.size());
    for (const QString &caption : listing.captions)
        items.texts << itemText(caption);
    return items;
}

QString SavedNotesMenu::toolTipOf(qint16 index, const QString &itemText) const
{
    // Saved notes are numbered from 1, so item 2 asks for note 2 - 2 + 1 = 1 and item 5 for note
    // 4.
    const QString record
        = SavedNotesList::readListedRecord(m_store, qint16(index - FirstNoteItem + 1));
    // The caption goes through itemText before comparing, because the item carries the changed
    // form: a note titled "A & B" has the item text "A && B" and would not match its bare caption.
    if (record.isEmpty() || SavedNotesMenu::itemText(NoteRecord::caption(record)) != itemText)
        return {};
    return toolTip(NoteRecord::preview(record));
}

void SavedNotesMenu::choose(qint16 index)
{
    // Index 1, the separator, matches neither branch and does nothing.
    if (index == 0)
        deleteAll();
    else if (index >= FirstNoteItem) {
        const auto number = qint16(index - FirstNoteItem + 1);
        whenFree([this, number] { return reopenInNewCopy(number); });
    }
}

void SavedNotesMenu::whenFree(std::function<bool()> attempt)
{
    if (m_wait)
        m_wait->run(std::move(attempt));
    else
        attempt();
}

void SavedNotesMenu::deleteAll()
{
    // Asked here and not in deleteAllNow, which may run many times while the store is busy; the
    // user answers once.
    if (m_host.question(
            m_window, NoteHost::messageTitle(), tr("Are you sure you want to delete all notes?"))
        != NoteHost::Answer::Yes)
        return;
    whenFree([this] { return deleteAllNow(); });
}

bool SavedNotesMenu::deleteAllNow()
{
    SavedNotesList::DeletedCopy copy;
    if (!SavedNotesList::deleteAll(m_store, &copy)) {
        // A busy store is told apart before any message is shown, or each retry would open another
        // box.
        if (m_store.storeBusy())
            return false;
        m_host.warning(m_window, NoteHost::messageTitle(),
            tr("The saved notes could not be deleted: %1\n\nThey are all still in the list.")
                .arg(m_store.lastError()));
        return true;
    }
    if (copy.id == 0)
        return true;
    emit listChanged();
    const QString told = copy.notes == 1
        ? tr("The saved note was deleted.")
        : tr("All %n saved notes were deleted.", nullptr, copy.notes);
    // Undo may be chosen long after this method has returned, so the lambda takes the id by value
    // and not the local copy. It goes through whenFree again, as the store may be busy by then.
    const qint64 id = copy.id;
    m_notice->showNotice(told, tr("Undo"), QKeyCombination(Qt::ControlModifier, Qt::Key_Z),
        [this, id] { whenFree([this, id] { return undoDeleteAll(id); }); });
    return true;
}

bool SavedNotesMenu::undoDeleteAll(qint64 copy)
{
    using SavedNotesList::SaveResult;
    qint16 restored = 0;
    const SaveResult result = SavedNotesList::restoreDeleted(m_store, copy, &restored);
    if (result == SaveResult::Failed && m_store.storeBusy())
        return false;
    switch (result) {
    case SaveResult::Saved:
        emit listChanged();
        m_notice->showNotice(restored == 1
                ? tr("The note is back in Saved Notes.")
                : tr("%n notes are back in Saved Notes.", nullptr, restored));
        break;
    case SaveResult::NothingToSave:
        m_notice->showNotice(tr("Those notes are no longer kept, so they cannot come back."));
        break;
    case SaveResult::ListFull:
        m_host.warning(m_window, NoteHost::messageTitle(),
            tr("The deleted notes cannot come back: the list of saved notes would hold more "
               "than %1 notes. Delete the saved notes you no longer need, then bring them back "
               "by hand as the README says.")
                .arg(SavedNotesList::MaxNotes));
        break;
    case SaveResult::Failed:
        m_host.warning(m_window, NoteHost::messageTitle(),
            tr("The deleted notes could not come back: %1\n\nTheir copy is still kept in the "
               "notes store.")
                .arg(m_store.lastError()));
        break;
    }
    return true;
}

bool SavedNotesMenu::reopenInNewCopy(qint16 number)
{
    // The note is handed over before the copy is started, so that the choice is already in the
    // store when the new copy comes up.
    if (!SavedNotesList::handOver(m_store, number)) {
        if (m_store.storeBusy())
            return false;
        m_host.warning(m_window, NoteHost::messageTitle(),
            tr("The saved note could not be opened: %1").arg(m_store.lastError()));
        return true;
    }
    QString error;
    if (!m_host.startCopy(&error)) {
        // Nobody will take the note: let the next note that starts be a new one.
        SavedNotesList::handOver(m_store, 0);
        m_host.copyNotStarted(m_window, error);
    }
    // True even when the copy did not start: the user has been told, and false would queue another
    // start.
    return true;
}
