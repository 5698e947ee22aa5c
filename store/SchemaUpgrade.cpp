// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchemaUpgrade.h"

#include "LoginMarksTable.h"
#include "Schema.h"
#include "Sqlite.h"

#include <QString>

using Sqlite::Access;

// Brings a store whose user_version is below Schema::Version up to it within one transaction.
// atOpen() tries at once; if BEGIN IMMEDIATE finds the store held, it sets m_pending and leaves
// inUnit() to a later writing unit. The version is written last, after the tables and columns it
// vouches for.
SchemaUpgrade::SchemaUpgrade(Sqlite::Connection &db, LoginMarksTable &loginMarks)
    : m_db(db)
    , m_loginMarks(loginMarks)
{
}

int SchemaUpgrade::storedVersion() const
{
    int version = 0;
    m_db.run("PRAGMA user_version", {}, Access::Read,
        [&](const Sqlite::Statement &row) { version = int(row.integer(0)); });
    return version;
}

bool SchemaUpgrade::mayLack(const char *table) const
{
    return m_pending && !m_db.hasTable(table);
}

bool SchemaUpgrade::atOpen()
{
    if (storedVersion() >= Schema::Version)
        return true;
    // Cleared first, so that busy() below speaks of this BEGIN alone.
    m_db.setBusy(false);
    if (!m_db.exec("BEGIN IMMEDIATE")) {
        if (!m_db.busy())
            return false;
        m_db.setBusy(false);
        m_pending = true;
        return true;
    }
    m_db.startWork();
    // broken() is asked before endWork(), which clears it.
    const bool upgraded = inUnit() && !m_db.broken();
    m_db.endWork();
    if (upgraded && m_db.exec("COMMIT"))
        return true;
    if (m_db.inTransaction()) {
        // A failing ROLLBACK would put its own message over the reason the upgrade failed.
        const QString error = m_db.lastError();
        m_db.exec("ROLLBACK");
        m_db.setLastError(error);
    }
    return false;
}

bool SchemaUpgrade::inUnit()
{
    // Another program may have brought it up to date meanwhile.
    if (storedVersion() >= Schema::Version)
        return true;
    // From 0: the tables every store has, and the owner columns of an older login_notes table.
    for (const char *sql : Schema::EveryStore) {
        if (!m_db.run(sql, {}, Access::Write))
            return false;
    }
    return (!m_loginMarks.exists() || m_loginMarks.addOwnersIfMissing())
        && m_db.run(
            QStringLiteral("PRAGMA user_version = %1").arg(Schema::Version).toLatin1().constData(),
            {}, Access::Write);
}
