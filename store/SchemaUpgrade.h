// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Sqlite {
class Connection;
}
class LoginMarksTable;

// The schema's version, as PRAGMA user_version keeps it (Schema.h). A store of an earlier version
// is brought up to this one in one unit when it opens. Should another program hold the store just
// then, the store is opened as it is and waits its turn like everything else: the first unit that
// gets to write upgrades it before its own work. Until then a table this version makes may be
// missing, and reading one reads nothing. A store of a later version is used as it is.
class SchemaUpgrade
{
public:
    SchemaUpgrade(Sqlite::Connection &db, LoginMarksTable &loginMarks);

    // Right after the store opened. False only when the upgrade failed for another reason than
    // a store held by another program.
    bool atOpen();
    // The upgrade that waited, inside the writing unit that goes first.
    bool pending() const { return m_pending; }
    bool inUnit();
    // The unit that upgraded the store was committed.
    void done() { m_pending = false; }
    // The store closed, or opens anew.
    void forget() { m_pending = false; }

    // A table this version makes that the store may still lack while its upgrade waits.
    bool mayLack(const char *table) const;

private:
    int storedVersion() const;

    Sqlite::Connection &m_db;
    LoginMarksTable &m_loginMarks;
    bool m_pending = false;
};
