// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncSeenTable.h"

#include "Schema.h"
#include "Sqlite.h"

using Sqlite::Access;

SyncSeenTable::SyncSeenTable(Sqlite::Connection &db)
    : m_db(db)
{
}

bool SyncSeenTable::ensureTable()
{
    return m_db.run(Schema::SyncSeen, {}, Access::Write);
}

QList<SeenFile> SyncSeenTable::files()
{
    QList<SeenFile> files;
    if (!m_db.hasTable("sync_seen"))
        return files;
    m_db.run(Schema::ReadSeenFiles.data(), {}, Access::Read, [&](const Sqlite::Statement &row) {
        files.append({ row.value(0).toString(), row.integer(1), row.integer(2),
            row.value(3).toString().toLatin1(), row.value(4).toString().toLatin1() });
    });
    return files;
}

bool SyncSeenTable::put(const SeenFile &file)
{
    return ensureTable()
        && m_db.run(Schema::PutSeenFile.data(),
            { file.name, file.size, file.modified, QString::fromLatin1(file.hash),
                QString::fromLatin1(file.noteHash) },
            Access::Write);
}

bool SyncSeenTable::remove(const QString &name)
{
    return !m_db.hasTable("sync_seen")
        || m_db.run("DELETE FROM sync_seen WHERE name = ?1", { name }, Access::Write);
}

bool SyncSeenTable::clear()
{
    return !m_db.hasTable("sync_seen") || m_db.run("DELETE FROM sync_seen", {}, Access::Write);
}
