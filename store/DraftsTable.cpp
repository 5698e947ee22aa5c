// SPDX-License-Identifier: GPL-3.0-or-later
#include "DraftsTable.h"

#include "FoldBack.h"
#include "Schema.h"
#include "SchemaUpgrade.h"
#include "Sqlite.h"

using Sqlite::Access;

DraftsTable::DraftsTable(Sqlite::Connection &db, FoldBack &foldBack, const SchemaUpgrade &schema)
    : m_db(db)
    , m_foldBack(foldBack)
    , m_schema(schema)
{
}

bool DraftsTable::put(const DraftOwner &owner, const QString &record)
{
    // Has to live until the write is done: while it does, FoldBack::beforeStep leaves m_wanted as
    // it is. A unit that has already saved something else still gets its fold-back.
    const FoldBack::DraftWrite draft(m_foldBack);
    return m_db.run(
        Schema::PutDraft.data(), { owner.pid, owner.started, owner.boot, record }, Access::Write);
}

// The result stays an invalid QVariant when this owner has no draft.
QVariant DraftsTable::read(const DraftOwner &owner)
{
    QVariant record;
    // SQLite cannot prepare a query on a table that is not there, so a store that may lack it
    // counts as one without drafts.
    if (m_schema.mayLack("drafts"))
        return record;
    m_db.run("SELECT record FROM drafts WHERE pid = ?1 AND started = ?2 AND boot = ?3",
        { owner.pid, owner.started, owner.boot }, Access::Read,
        [&](const Sqlite::Statement &row) { record = row.value(0); });
    return record;
}

bool DraftsTable::remove(const DraftOwner &owner)
{
    // Taking a draft away counts as a draft's write too, so it asks for no fold-back by itself.
    const FoldBack::DraftWrite draft(m_foldBack);
    return m_db.run("DELETE FROM drafts WHERE pid = ?1 AND started = ?2 AND boot = ?3",
        { owner.pid, owner.started, owner.boot }, Access::Write);
}

// Reads only who owns each draft, in no set order; the text is fetched for one owner at a time
// with read().
QList<DraftOwner> DraftsTable::owners()
{
    QList<DraftOwner> owners;
    if (m_schema.mayLack("drafts"))
        return owners;
    m_db.run("SELECT pid, started, boot FROM drafts", {}, Access::Read,
        [&](const Sqlite::Statement &row) {
            owners.append({ row.integer(0), row.integer(1), row.value(2).toString() });
        });
    return owners;
}
