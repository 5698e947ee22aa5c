// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/NoteStore.h"

namespace Sqlite {
class Connection;
}

// The notes to open again at the next login (Schema::LoginNotes), in a table made with the first
// mark, as most stores never hold one.
class LoginMarksTable
{
public:
    explicit LoginMarksTable(Sqlite::Connection &db);

    bool put(qint16 number, const QString &record);
    bool markOpen(const DraftOwner &owner);
    bool settle(const DraftOwner &owner, qint16 number, const QString &record);
    QList<LoginMark> marks();
    bool remove(qint64 id);

    bool exists();
    // Tables made by earlier versions mark saved notes only (Schema::LoginNotesOwnerColumns):
    // the columns that name an open note come with the first such mark, or with the upgrade.
    bool addOwnersIfMissing();

private:
    bool haveOwners();
    bool ensureTable();

    Sqlite::Connection &m_db;
};
