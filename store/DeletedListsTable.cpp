// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeletedListsTable.h"

#include "Schema.h"
#include "Sqlite.h"

#include <sqlite3.h>

using Sqlite::Access;

namespace {

// How many emptied lists are kept; older copies go as new ones come.
constexpr int DeletedListsKept = 5;

} // namespace

DeletedListsTable::DeletedListsTable(Sqlite::Connection &db)
    : m_db(db)
{
}

bool DeletedListsTable::ensureTable()
{
    return m_db.run(Schema::DeletedLists, {}, Access::Write);
}

// Stores the records as one list under a fresh id and returns that id, or 0 as soon as a step
// fails. An empty list adds no row but still gets an id, and list() then returns nothing for it.
qint64 DeletedListsTable::keep(const QStringList &records)
{
    if (!ensureTable())
        return 0;
    qint64 id = 0;
    // The highest id is always the newest copy, which the trimming below relies on. In an empty
    // table max() is NULL, so the first id is 1.
    if (!m_db.run("SELECT coalesce(max(list), 0) + 1 FROM deleted_lists", {}, Access::Read,
            [&](const Sqlite::Statement &row) { id = row.integer(0); }))
        return 0;
    // One statement for every record: a long list is copied in one pass.
    Sqlite::Statement insert(m_db.handle(), Schema::KeepDeletedRecord.data());
    bool ok = insert.isValid();
    for (qsizetype i = 0; ok && i < records.size(); ++i) {
        insert.bind(1, id);
        // Numbers start at 1 and follow the order given, the order list() reads them back in.
        insert.bind(2, qint64(i + 1));
        insert.bind(3, records.at(i));
        ok = m_db.step(insert, Access::Write) == SQLITE_DONE;
        // SQLite takes no new bindings on a stepped statement until it is reset.
        insert.reset(false);
    }
    insert.finalize();
    if (!ok) {
        m_db.breakUnit(QStringLiteral("cannot keep a copy of the saved notes"));
        return 0;
    }
    // DISTINCT makes the limit count lists, not their rows. The new copy is already in: with lists
    // 3 to 7 kept and 8 just added, 4 to 8 stay and 3 goes.
    if (!m_db.run("DELETE FROM deleted_lists WHERE list NOT IN"
                  " (SELECT DISTINCT list FROM deleted_lists ORDER BY list DESC LIMIT ?1)",
            { DeletedListsKept }, Access::Write))
        return 0;
    return id;
}

QStringList DeletedListsTable::list(qint64 id)
{
    QStringList records;
    if (ensureTable())
        m_db.run("SELECT record FROM deleted_lists WHERE list = ?1 ORDER BY number", { id },
            Access::Read,
            [&](const Sqlite::Statement &row) { records << row.value(0).toString(); });
    return records;
}

bool DeletedListsTable::drop(qint64 id)
{
    return ensureTable()
        && m_db.run("DELETE FROM deleted_lists WHERE list = ?1", { id }, Access::Write);
}
