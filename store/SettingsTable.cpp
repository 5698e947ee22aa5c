// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTable.h"

#include "Schema.h"
#include "savednotes/SettingsKeys.h"
#include "services/SettingsService.h"

#include <sqlite3.h>

// Reads and writes single rows of the settings table through two statements that are bound,
// stepped once and reset on each call. prepare() must succeed before read() or write() is used,
// and finalize() belongs before the connection closes. Failures go to the connection's
// breakUnit(), so inside a unit one failed call stops the later ones.
SettingsTable::SettingsTable(Sqlite::Connection &db)
    : m_db(db)
{
}

bool SettingsTable::prepare()
{
    m_get = Sqlite::Statement(m_db.handle(),
        "SELECT value FROM settings WHERE app = ?1 AND section = ?2 AND key = ?3", true);
    if (!m_get.isValid())
        return false;
    m_put = Sqlite::Statement(m_db.handle(), Schema::PutSetting.data(), true);
    return m_put.isValid();
}

void SettingsTable::finalize()
{
    // A statement left over would keep the closed connection alive inside SQLite.
    m_get.finalize();
    m_put.finalize();
}

QVariant SettingsTable::read(const SettingsKey &settingsKey, const QVariant &defaultValue)
{
    const QString key = settingsKey.storedKey();
    if (!m_db.isOpen() || m_db.broken())
        return defaultValue;

    m_get.bind(1, SettingsKeys::App);
    m_get.bind(2, SettingsKeys::Section);
    m_get.bind(3, key);
    // The default stands when there is no row or the read fails; a row holding NULL gives an
    // invalid QVariant instead.
    QVariant result = defaultValue;
    const int rc = m_db.step(m_get, Sqlite::Access::Read);
    if (rc == SQLITE_ROW)
        result = m_get.value(0);
    else if (rc != SQLITE_DONE)
        m_db.breakUnit(QStringLiteral("cannot read %1 from the notes store").arg(key));
    // Until its reset, a SELECT that stopped on a row keeps its read open.
    m_get.reset();
    return result;
}

bool SettingsTable::write(const SettingsKey &settingsKey, const QVariant &value)
{
    const QString key = settingsKey.storedKey();
    if (!m_db.isOpen()) {
        m_db.setLastError(QStringLiteral("the notes store is not open"));
        return false;
    }
    if (m_db.broken())
        return false;
    // With the transaction gone, this write would be committed on its own, without the rest of its
    // unit.
    if (m_db.unitDropped())
        return m_db.breakUnit(
            QStringLiteral("the notes store dropped the unit before %1").arg(key));
    m_put.bind(1, SettingsKeys::App);
    m_put.bind(2, SettingsKeys::Section);
    m_put.bind(3, key);
    m_put.bind(4, value);
    const int rc = m_db.step(m_put, Sqlite::Access::Write);
    if (rc != SQLITE_DONE)
        m_db.breakUnit(QStringLiteral("cannot write %1 to the notes store").arg(key));
    m_put.reset();
    return rc == SQLITE_DONE;
}
