// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Process.h"
#include "services/SettingsService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The note process that keeps a draft: its id, start time and boot tell a living process from a
// later one that happens to have the same id.
using DraftOwner = ProcessStamp;

// A note that was open when the desktop asked the notes to save, to be opened again at the next
// login. While the note is still open the mark names the note itself (owner); once the note is
// saved into the list it names the saved record, whose text tells it apart from others if the
// list has changed since.
struct LoginMark
{
    qint64 id = 0;
    qint16 number = 0; // the record number the note was saved as; 0 while it is open
    QString record;
    DraftOwner owner; // the open note, as its draft names it; pid 0 once it is saved
};

// What the saved-notes layer needs of the store that keeps the program's own state: the state
// settings and the saved-note records, read and written in units that keep other notes out, and
// beside them the drafts, the safety copies and the login marks. Every note process shares one.
class NoteStore
{
public:
    virtual ~NoteStore() = default;

    // A state setting (SettingsKeys' Home::State) or a saved-note record: its stored value, else
    // the default. Inside a unit, a failed read breaks the unit.
    virtual QVariant readValue(const SettingsKey &key, const QVariant &defaultValue = QVariant())
        = 0;
    // Stores the value with its type (integer or text); false when it could not be written.
    virtual bool writeValue(const SettingsKey &key, const QVariant &value) = 0;

    enum class Durability {
        // On disk before the unit returns, whatever happens to the machine next.
        Synced,
        // Safe when the process dies; a power cut may lose it. For state that is cheap to lose.
        Relaxed,
    };

    // Runs work as one all-or-nothing unit that keeps other notes out of the store meanwhile.
    // work returns false to roll back; a read or write that fails inside it rolls back too, and
    // nothing after it reaches the store. The result is true only when the unit was committed.
    virtual bool runUnit(
        const std::function<bool()> &work, Durability durability = Durability::Synced)
        = 0;
    // Runs reads as one short read transaction, so they all see the same state of the store.
    virtual bool runReadUnit(const std::function<bool()> &work) = 0;
    // What went wrong in the last failed write or unit, for messages to the user.
    virtual QString lastError() const = 0;
    // The last unit failed only because another program or note held the store: the same unit
    // may well go through later.
    virtual bool storeBusy() const = 0;
    // The store was found damaged: what failed on it waits for the rescue that follows (it sets
    // the store aside, brings back what it can and tells the user), and says nothing of its own.
    virtual bool isDamaged() const = 0;

    // Drafts: one record per open note that holds text, beside the saved notes. Like the
    // settings, they take part in the unit they are written in.
    // Keeps the owner's draft, replacing the one it had.
    virtual bool putDraft(const DraftOwner &owner, const QString &record) = 0;
    // The owner's draft, or an invalid value when it has none.
    virtual QVariant readDraft(const DraftOwner &owner) = 0;
    // Removes the owner's draft; having none is no failure.
    virtual bool removeDraft(const DraftOwner &owner) = 0;
    // Every owner that has a draft.
    virtual QList<DraftOwner> draftOwners() = 0;

    // Safety copies: the lists that Delete All emptied, the last few of them, beside the saved
    // notes. Like the drafts, they take part in the unit they are written in.
    // Keeps the records, in their order, as the newest copy and drops all but the last few
    // copies; the new copy's id, or 0 when it could not be kept.
    virtual qint64 keepDeletedList(const QStringList &records) = 0;
    // The copy's records in their order; empty when there is no such copy.
    virtual QStringList deletedList(qint64 id) = 0;
    // Drops the copy; having none is no failure.
    virtual bool dropDeletedList(qint64 id) = 0;

    // Notes to open again at the next login, in a table of their own beside the settings. They
    // take part in the unit they are written in.
    // Marks saved record number (holding record) to open again at the next login.
    virtual bool putLoginMark(qint16 number, const QString &record) = 0;
    // Marks the open note that owner names; a note marked already keeps its one mark.
    virtual bool markOpenNote(const DraftOwner &owner) = 0;
    // The open note was saved as record number (holding record): its mark, if it has one, now
    // names that record. With number 0 the mark is dropped.
    virtual bool settleLoginMark(const DraftOwner &owner, qint16 number, const QString &record) = 0;
    // Every mark, oldest first.
    virtual QList<LoginMark> loginMarks() = 0;
    // Removes a mark; one that is gone already is no failure.
    virtual bool removeLoginMark(qint64 id) = 0;
};
