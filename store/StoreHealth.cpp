// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreHealth.h"

#include "Sqlite.h"
#include "StoreLog.h"

#include <cstring>
#include <sqlite3.h>

void StoreHealth::note(int rc)
{
    if (!Sqlite::isDamage(rc))
        return;
    const bool first = !m_damaged;
    m_damaged = true;
    if (first && m_onDamage)
        m_onDamage();
}

StoreHealth::Health StoreHealth::readWhole(const QString &path)
{
    Sqlite::Connection db;
    // Read and write, as every note opens the store (a reader needs the journal's index), though
    // the check only reads; closing it leaves the journal and the file as they are.
    if (!db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX))
        return Health::Unknown;
    int persist = 1;
    sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The full check reads the whole store on a thread of its own and may wait longer.
    sqlite3_busy_timeout(db.handle(), SideConnectionBusyMs);
    Sqlite::Statement stmt = db.prepare(QStringLiteral("PRAGMA quick_check"));
    int rc = sqlite3_errcode(db.handle());
    bool sound = true;
    while (stmt.isValid() && (rc = stmt.step()) == SQLITE_ROW) {
        const auto *line = reinterpret_cast<const char *>(sqlite3_column_text(stmt.handle(), 0));
        if (!line || std::strcmp(line, "ok") != 0) {
            sound = false;
            qCWarning(lcStore, "the notes store check says: %s", line ? line : "");
        }
    }
    stmt.finalize();
    if (!sound || Sqlite::isDamage(rc))
        return Health::Damaged;
    return rc == SQLITE_DONE ? Health::Sound : Health::Unknown;
}
