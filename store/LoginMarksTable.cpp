// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginMarksTable.h"

#include "Schema.h"
#include "Sqlite.h"

#include <limits>

using Sqlite::Access;

LoginMarksTable::LoginMarksTable(Sqlite::Connection &db)
    : m_db(db)
{
}

bool LoginMarksTable::exists()
{
    return m_db.hasTable("login_notes");
}

// The boot column stands for all the owner columns. A missing table has no columns either and also
// gives false, so settle() and marks() ask exists() first.
bool LoginMarksTable::haveOwners()
{
    bool found = false;
    m_db.run("SELECT 1 FROM pragma_table_info('login_notes') WHERE name = 'boot'", {}, Access::Read,
        [&](const Sqlite::Statement &) { found = true; });
    return found;
}

// The table has to be there before columns can be added to it. One made earlier without owner
// columns gains them here, before put() or markOpen() writes.
bool LoginMarksTable::ensureTable()
{
    return m_db.run(Schema::LoginNotes, {}, Access::Write) && addOwnersIfMissing();
}

// SQLite refuses to add a column that a table already has, so the check comes first.
bool LoginMarksTable::addOwnersIfMissing()
{
    if (haveOwners())
        return true;
    for (const char *sql : Schema::LoginNotesOwnerColumns) {
        if (!m_db.run(sql, {}, Access::Write))
            return false;
    }
    return true;
}

// Adds a mark that names no owner, for a note already saved under a number; settle() matches on
// owners and so passes it by.
bool LoginMarksTable::put(qint16 number, const QString &record)
{
    return ensureTable()
        && m_db.run("INSERT INTO login_notes(number, record) VALUES(?1, ?2)", { number, record },
            Access::Write);
}

// The mark gets number 0, which no saved note has, and its owner in place of a record, until
// settle() replaces both.
bool LoginMarksTable::markOpen(const DraftOwner &owner)
{
    // A note marked at an earlier save keeps its mark, and its place among the marks.
    return ensureTable()
        && m_db.run("INSERT INTO login_notes(number, pid, started, boot) SELECT 0, ?1, ?2, ?3"
                    " WHERE NOT EXISTS (SELECT 1 FROM login_notes"
                    " WHERE pid = ?1 AND started = ?2 AND boot = ?3)",
            { owner.pid, owner.started, owner.boot }, Access::Write);
}

// Ends the owner's open mark: with number 0 the mark is deleted, with another number it becomes a
// mark like those put() makes.
bool LoginMarksTable::settle(const DraftOwner &owner, qint16 number, const QString &record)
{
    // Without the table or its owner columns no open mark can exist, so there is nothing to settle
    // and that is success.
    if (!exists() || !haveOwners())
        return true;
    if (number == 0)
        return m_db.run("DELETE FROM login_notes WHERE pid = ?1 AND started = ?2 AND boot = ?3",
            { owner.pid, owner.started, owner.boot }, Access::Write);
    // Updating the row keeps its id. With the owner cleared, settling again for the same owner
    // finds no row, and marks() reports the mark without an owner.
    return m_db.run("UPDATE login_notes SET number = ?4, record = ?5, pid = NULL,"
                    " started = NULL, boot = NULL WHERE pid = ?1 AND started = ?2 AND boot = ?3",
        { owner.pid, owner.started, owner.boot, number, record }, Access::Write);
}

QList<LoginMark> LoginMarksTable::marks()
{
    QList<LoginMark> marks;
    if (!exists())
        return marks;
    // A query that names the owner columns would fail on a table without them, so such a table is
    // read with the shorter one.
    const char *sql
        = haveOwners() ? Schema::ReadLoginMarks.data() : Schema::ReadFirstLoginMarks.data();
    m_db.run(sql, {}, Access::Read, [&](const Sqlite::Statement &row) {
        // The range is checked on the full 64-bit value, before narrowing: 65539 cast straight to
        // qint16 would become 3 and point at another note.
        const qint64 number = row.integer(1);
        // A number no list can hold finds nothing, rather than a record it was never.
        const qint16 n = number >= 1 && number <= std::numeric_limits<qint16>::max()
            ? qint16(number)
            : qint16(0);
        LoginMark mark { row.integer(0), n, row.value(2).toString(), {} };
        // The shorter query has just three columns, so the count is tested before column 3 is
        // looked at. A NULL there means a settled mark, whose owner stays at its default.
        if (row.columnCount() > 3 && !row.isNull(3))
            mark.owner = { row.integer(3), row.integer(4), row.value(5).toString() };
        marks.append(mark);
    });
    return marks;
}

// Takes the row id that marks() returned. With no table there is no mark to remove, which counts
// as done.
bool LoginMarksTable::remove(qint64 id)
{
    if (!exists())
        return true;
    return m_db.run("DELETE FROM login_notes WHERE id = ?1", { id }, Access::Write);
}
