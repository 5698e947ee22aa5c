// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace Sqlite {
class Connection;
}

// The safety copies of the last few lists that Delete All emptied (Schema::DeletedLists), in a
// table made by the first Delete All.
class DeletedListsTable
{
public:
    explicit DeletedListsTable(Sqlite::Connection &db);

    // The new copy's id, or 0 when it could not be kept.
    qint64 keep(const QStringList &records);
    QStringList list(qint64 id);
    bool drop(qint64 id);

private:
    bool ensureTable();

    Sqlite::Connection &m_db;
};
