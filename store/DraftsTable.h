// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/NoteStore.h"

namespace Sqlite {
class Connection;
}
class FoldBack;
class SchemaUpgrade;

// One draft per open note that holds text (Schema::Drafts). Writing one asks for no fold-back of
// the journal: the next saving unit or the close does it.
class DraftsTable
{
public:
    DraftsTable(Sqlite::Connection &db, FoldBack &foldBack, const SchemaUpgrade &schema);

    bool put(const DraftOwner &owner, const QString &record);
    QVariant read(const DraftOwner &owner);
    bool remove(const DraftOwner &owner);
    QList<DraftOwner> owners();

private:
    Sqlite::Connection &m_db;
    FoldBack &m_foldBack;
    const SchemaUpgrade &m_schema;
};
