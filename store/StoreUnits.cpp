// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreUnits.h"

#include "FoldBack.h"
#include "SchemaUpgrade.h"
#include "Sqlite.h"
#include "StorePaths.h"

#include <cstring>
#include <utility>

namespace {

// How long a unit waits for another connection to let go of the store, unless told otherwise.
constexpr int BusyTimeoutMs = 20000;
// How often a commit is tried again when SQLite reports the store busy.
constexpr int CommitRetries = 3;

} // namespace

StoreUnits::StoreUnits(Sqlite::Connection &db, StorePaths &paths, FoldBack &foldBack,
    SchemaUpgrade &schema, std::function<bool()> reopen)
    : m_db(db)
    , m_paths(paths)
    , m_foldBack(foldBack)
    , m_schema(schema)
    , m_reopen(std::move(reopen))
    , m_busyTimeoutMs(BusyTimeoutMs)
{
}

void StoreUnits::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_db.isOpen())
        m_db.setBusyTimeout(ms);
}

bool StoreUnits::runWriting(const std::function<bool()> &work, NoteStore::Durability durability)
{
    if (durability == NoteStore::Durability::Synced || m_db.inUnit())
        return run("BEGIN IMMEDIATE", work);
    // Without the sync at commit the journal still keeps the unit whole if the process dies.
    m_db.exec("PRAGMA synchronous = NORMAL");
    const bool ok = run("BEGIN IMMEDIATE", work);
    m_db.exec("PRAGMA synchronous = FULL");
    return ok;
}

bool StoreUnits::runReading(const std::function<bool()> &work)
{
    return run("BEGIN DEFERRED", work);
}

bool StoreUnits::begin(const char *beginSql)
{
    m_db.setBusy(false);
    m_foldBack.unitBegins();
    if (m_db.exec(beginSql))
        return true;
    if (m_db.busy()) {
        // Said once while the store stays busy: the note tries again every moment.
        const QString what = QStringLiteral("the notes store is busy");
        if (std::exchange(m_busyTold, true)) {
            m_db.setLastError(what);
            return false;
        }
        return m_db.fail(what);
    }
    return m_db.fail(
        QStringLiteral("cannot begin a unit in the notes store (%1)").arg(m_db.lastError()));
}

bool StoreUnits::run(const char *beginSql, const std::function<bool()> &work)
{
    // A unit inside a unit is part of the outer one.
    if (m_db.inUnit())
        return work() && !m_db.broken();
    if (!m_db.isOpen()) {
        m_db.setLastError(QStringLiteral("the notes store is not open"));
        return false;
    }
    if (!begin(beginSql))
        return false;
    if (m_paths.wasReplaced()) {
        m_db.exec("ROLLBACK");
        if (!m_reopen())
            return false;
        return run(beginSql, work);
    }
    const bool writes = std::strcmp(beginSql, "BEGIN IMMEDIATE") == 0;
    // A wait for the store ends when a unit gets to write; reads go on while another program
    // writes, and say nothing about it.
    if (writes)
        m_busyTold = false;

    m_db.startWork();
    // The upgrade that waited for the store goes first, in the same unit.
    const bool upgrading = writes && m_schema.pending();
    const bool ok = (!upgrading || m_schema.inUnit()) && work() && !m_db.broken();
    m_db.endWork();
    if (!ok) {
        const QString error = m_db.lastError();
        if (m_db.inTransaction())
            m_db.exec("ROLLBACK");
        m_db.setLastError(error);
        return false;
    }
    return commit(upgrading);
}

bool StoreUnits::commit(bool upgrading)
{
    for (int attempt = 0; attempt <= CommitRetries; ++attempt) {
        if (m_db.exec("COMMIT")) {
            if (upgrading)
                m_schema.done();
            return true;
        }
        if (!m_db.inTransaction())
            break; // SQLite rolled the unit back itself.
    }
    const QString error = m_db.lastError();
    if (m_db.inTransaction())
        m_db.exec("ROLLBACK");
    return m_db.fail(QStringLiteral("cannot commit to the notes store (%1)").arg(error));
}
