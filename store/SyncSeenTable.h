// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/SyncSeenStore.h"

namespace Sqlite {
class Connection;
}

// The sync folder's files as this machine last saw them (Schema::SyncSeen), in a table made by
// the first sync step that keeps one.
class SyncSeenTable
{
public:
    explicit SyncSeenTable(Sqlite::Connection &db);

    QList<SeenFile> files();
    bool put(const SeenFile &file);
    bool remove(const QString &name);
    bool clear();

private:
    // The table is there with every column of this version's.
    bool current();
    bool ensureTable();

    Sqlite::Connection &m_db;
};
