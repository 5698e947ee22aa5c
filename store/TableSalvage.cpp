// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableSalvage.h"

#include "ForeignSchema.h"
#include "Sqlite.h"

#include <QStringList>

#include <limits>
#include <sqlite3.h>

namespace {

constexpr qint64 LastRow = std::numeric_limits<qint64>::max();

// The first column of every row of a query, with bound as its one value, if any.
QStringList texts(const Sqlite::Connection &db, const QString &sql, const QString &bound = {})
{
    QStringList result;
    for (const QStringList &row :
        db.rows(sql, bound.isNull() ? QStringList() : QStringList { bound }))
        result << row.first();
    return result;
}

// The reads of one damaged table, by row id.
struct TableReads
{
    Sqlite::Statement scan;
    Sqlite::Statement probe;

    // Whether reading from the row id at reads cleanly.
    bool startsCleanly(qint64 at)
    {
        probe.bindInteger(1, at);
        const int rc = probe.step();
        probe.reset(false);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // Where reading starts again after a page that cannot be read, at or past bad: the distance
    // is doubled until a start reads cleanly, then halved back to the first such start, so that
    // only the rows on damaged pages are lost. False when no start past it reads cleanly.
    bool nextCleanStart(qint64 bad, qint64 &good)
    {
        good = bad;
        bool found = false;
        for (quint64 step = 1; bad != LastRow; step *= 2) {
            const qint64 at
                = quint64(LastRow) - quint64(bad) < step ? LastRow : qint64(quint64(bad) + step);
            if (startsCleanly(at)) {
                good = at;
                found = true;
                break;
            }
            bad = at;
        }
        if (!found)
            return false;
        while (quint64(good) - quint64(bad) > 1) {
            const qint64 mid = qint64(quint64(bad) + (quint64(good) - quint64(bad)) / 2);
            (startsCleanly(mid) ? good : bad) = mid;
        }
        return true;
    }
};

// Copies the readable rows of one table, in rowid order, from where a page cannot be read
// starting again past it. Returns the rows copied, or -1 when dest cannot be written.
int copyTable(const Sqlite::Connection &src, const Sqlite::Connection &dst, const QString &table,
    const QStringList &columns)
{
    QStringList quotedColumns;
    QStringList marks;
    for (const QString &c : columns) {
        quotedColumns << Sqlite::quoted(c);
        marks << QStringLiteral("?");
    }
    const QString list = quotedColumns.join(QLatin1Char(','));
    Sqlite::Statement insert
        = dst.prepare(QStringLiteral("INSERT OR IGNORE INTO %1(%2) VALUES(%3)")
                          .arg(Sqlite::quoted(table), list, marks.join(QLatin1Char(','))));
    if (!insert.isValid())
        return -1;
    TableReads reads {
        src.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid")
                        .arg(list, Sqlite::quoted(table))),
        src.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ?1 ORDER BY rowid LIMIT 1")
                        .arg(Sqlite::quoted(table))),
    };
    if (!reads.scan.isValid() || !reads.probe.isValid())
        return 0;

    int copied = 0;
    qint64 from = std::numeric_limits<qint64>::min();
    for (;;) {
        reads.scan.bindInteger(1, from);
        bool any = false;
        qint64 last = 0;
        int rc;
        while ((rc = reads.scan.step()) == SQLITE_ROW) {
            any = true;
            last = reads.scan.integer(0);
            for (int i = 0; i < int(columns.size()); ++i)
                insert.bindColumn(i + 1, reads.scan, i + 1);
            const int written = insert.step();
            insert.reset(false);
            if (written != SQLITE_DONE)
                return -1;
            ++copied;
        }
        reads.scan.reset(false);
        if (rc == SQLITE_DONE || (any && last == LastRow))
            break;
        // A start that does not read cleanly, and the first start found past it that does.
        if (!reads.nextCleanStart(any ? last + 1 : from, from))
            break;
    }
    return copied;
}

// The columns the table has in both stores, in dest's order.
QStringList sharedColumns(
    const Sqlite::Connection &src, const Sqlite::Connection &dst, const QString &table)
{
    const QString columnsOf = QStringLiteral("SELECT name FROM pragma_table_info(?1)");
    const QStringList theirs = texts(src, columnsOf, table);
    QStringList columns;
    for (const QString &c : texts(dst, columnsOf, table)) {
        if (theirs.contains(c))
            columns << c;
    }
    return columns;
}

} // namespace

namespace TableSalvage {

bool createAsDefined(const Sqlite::Connection &db, const QString &definition)
{
    return ForeignSchema::create(db.handle(), definition.toUtf8().constData()) == SQLITE_OK;
}

int copy(const QString &source, const QString &dest)
{
    Sqlite::Connection src(source);
    Sqlite::Connection dst(dest);
    if (!dst.isOpen() || !dst.execQuietly(QStringLiteral("BEGIN IMMEDIATE")))
        return -1;
    int copied = 0;
    // The schema names the tables; a store whose schema cannot be read gives nothing back.
    const QStringList tables = src.isOpen() ? texts(src,
                                   QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                  "'table' AND name NOT LIKE 'sqlite%'"))
                                            : QStringList();
    for (const QString &table : tables) {
        if (texts(dst, QStringLiteral("SELECT name FROM sqlite_master WHERE name = ?1"), table)
                .isEmpty()) {
            const QStringList sql = texts(
                src, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?1"), table);
            if (sql.isEmpty() || !createAsDefined(dst, sql.first()))
                continue;
        }
        const QStringList columns = sharedColumns(src, dst, table);
        if (columns.isEmpty())
            continue;
        const int n = copyTable(src, dst, table, columns);
        if (n < 0)
            return -1;
        copied += n;
    }
    if (!dst.execQuietly(QStringLiteral("COMMIT")))
        return -1;
    dst.execQuietly(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return copied;
}

} // namespace TableSalvage
