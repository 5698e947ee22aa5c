// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DraftStore.h"

#include <QList>
#include <QString>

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

// What LoginNotes needs of the store: the notes to open again at the next login, in a table of
// their own beside the settings. An open note's mark names it as its draft does and follows the
// draft into the list, so the marks come with the drafts. They take part in the unit they are
// written in.
class LoginMarkStore : public virtual DraftStore
{
public:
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
