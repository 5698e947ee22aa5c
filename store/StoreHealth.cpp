// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreHealth.h"

#include "Sqlite.h"
#include "StoreLog.h"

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
    // The full check reads the whole store on a thread of its own and may wait longer.
    if (!db.openAside(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, SideConnectionBusyMs))
        return Health::Unknown;
    Sqlite::Statement stmt = db.prepare(QStringLiteral("PRAGMA quick_check"));
    int rc = db.errorCode();
    bool sound = true;
    while (stmt.isValid() && (rc = stmt.step()) == SQLITE_ROW) {
        const QString line = stmt.text(0);
        if (line != QLatin1String("ok")) {
            sound = false;
            qCWarning(lcStore, "the notes store check says: %s", qPrintable(line));
        }
    }
    stmt.finalize();
    if (!sound || Sqlite::isDamage(rc))
        return Health::Damaged;
    return rc == SQLITE_DONE ? Health::Sound : Health::Unknown;
}
