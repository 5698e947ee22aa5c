// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncSeenTable.h"

#include "Schema.h"
#include "Sqlite.h"

using Sqlite::Access;

// Keeps the sync_seen rows through a connection it only refers to, which must outlive it. Reading
// takes a missing or outdated table as empty and changes nothing; put() is what makes or replaces
// the table before it writes.
SyncSeenTable::SyncSeenTable(Sqlite::Connection &db)
    : m_db(db)
{
}

bool SyncSeenTable::current()
{
    bool found = false;
    m_db.run("SELECT 1 FROM pragma_table_info('sync_seen') WHERE name = 'changed'", {},
        Access::Read, [&](const Sqlite::Statement &) { found = true; });
    return found;
}

bool SyncSeenTable::ensureTable()
{
    // One without the columns of today's is dropped with what it holds: the files it names are
    // taken as new, paired with the notes equal to them, and nothing is removed.
    return current()
        || (m_db.run("DROP TABLE IF EXISTS sync_seen", {}, Access::Write)
            && m_db.run(Schema::SyncSeen, {}, Access::Write));
}

QList<SeenFile> SyncSeenTable::files()
{
    QList<SeenFile> files;
    if (!current())
        return files;
    // The column numbers here depend on the order in which ReadSeenFiles selects them; both hashes
    // are stored as text and turned back into bytes.
    m_db.run(Schema::ReadSeenFiles.data(), {}, Access::Read, [&](const Sqlite::Statement &row) {
        files.append({ row.value(0).toString(), row.integer(1), row.integer(2), row.integer(3),
            row.integer(4), row.value(5).toString().toLatin1(),
            row.value(6).toString().toLatin1() });
    });
    return files;
}

bool SyncSeenTable::put(const SeenFile &file)
{
    return ensureTable()
        && m_db.run(Schema::PutSeenFile.data(),
            { file.name, file.size, file.modified, file.inode, file.changed,
                QString::fromLatin1(file.hash), QString::fromLatin1(file.noteHash) },
            Access::Write);
}

bool SyncSeenTable::remove(const QString &name)
{
    // Deleting from a missing table is an SQL error, so no table counts as success: there is no
    // row to remove.
    return !m_db.hasTable("sync_seen")
        || m_db.run("DELETE FROM sync_seen WHERE name = ?1", { name }, Access::Write);
}

bool SyncSeenTable::clear()
{
    return !m_db.hasTable("sync_seen") || m_db.run("DELETE FROM sync_seen", {}, Access::Write);
}
