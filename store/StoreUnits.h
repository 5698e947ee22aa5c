// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/NoteStore.h"

#include <functional>

namespace Sqlite {
class Connection;
}
class FoldBack;
class SchemaUpgrade;
class StorePaths;

// The store's units: transactions that keep other notes out while they run, and how long they
// wait for another connection to let go of the store. A unit inside a unit is part of the outer
// one. A unit that finds a new store put in place of the file it has open (another note's rescue)
// opens the new one and runs there.
class StoreUnits
{
public:
    StoreUnits(Sqlite::Connection &db, StorePaths &paths, FoldBack &foldBack, SchemaUpgrade &schema,
        std::function<bool()> reopen);

    // True only when the work returned true, every read and write in it succeeded and the unit
    // was committed; otherwise nothing of it is in the store.
    bool runWriting(const std::function<bool()> &work, NoteStore::Durability durability);
    bool runReading(const std::function<bool()> &work);

    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }

private:
    bool run(const char *beginSql, const std::function<bool()> &work);
    bool begin(const char *beginSql);
    bool commit(bool upgrading);

    Sqlite::Connection &m_db;
    StorePaths &m_paths;
    FoldBack &m_foldBack;
    SchemaUpgrade &m_schema;
    std::function<bool()> m_reopen;
    int m_busyTimeoutMs;
    bool m_busyTold = false;
};
