// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelperSalvage.h"

#include "Schema.h"
#include "Sqlite.h"
#include "StoreFiles.h"
#include "TableSalvage.h"
#include "savednotes/SettingsKeys.h"
#include "services/ProgramName.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <sqlite3.h>

namespace {

// Reading back even the largest store takes seconds; a helper that hangs is given up on.
constexpr int HelperLimitMs = 120000;

// Rows the helper could not tie to their table, with their row id (id), their number of columns
// (nfield) and the columns themselves (c0, c1, ...).
const QString LostAndFound = QStringLiteral("lost_and_found");

// Which lost rows are a table's, told by their columns. An index entry has no row id of its own
// (its last column is the row id of the row it stands for), so rows without one are never
// taken: the settings index's entries look like settings rows with the row id as their value.
struct Shape
{
    const char *table;
    // How the program makes the table, where the schema is lost with it; none for the tables
    // every store has.
    const char *create;
    const char *columns;
    const char *values;
    int fields;
    const char *match;
};

const Shape Shapes[] = {
    // Only the program's own settings: a wrong row here could pass for a saved note.
    { "settings", nullptr, Schema::SettingsColumns, "c0, c1, c2, c3", 4,
        "typeof(c0) = 'text' AND c0 = :app AND typeof(c1) = 'text' AND c1 = :section"
        " AND typeof(c2) = 'text'" },
    { "drafts", nullptr, Schema::DraftsColumns, "c0, c1, c2, c3", 4,
        "typeof(c0) = 'integer' AND typeof(c1) = 'integer' AND typeof(c2) = 'text'"
        " AND typeof(c3) = 'text'" },
    { "deleted_lists", Schema::DeletedLists, Schema::DeletedListsColumns, "c0, c1, c2, c3", 4,
        "typeof(c0) = 'integer' AND typeof(c1) = 'integer' AND typeof(c2) = 'integer'"
        " AND typeof(c3) = 'text'" },
    // The id is the row id; the record keeps a NULL in its place.
    { "login_notes", Schema::LoginNotes, Schema::LoginNotesFirstColumns, "id, c1, c2", 3,
        "c0 IS NULL AND typeof(c1) = 'integer' AND typeof(c2) = 'text'" },
};

// A text as an SQL literal.
QString literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''"))
        + QLatin1Char('\'');
}

// The shape's condition, with the program's application and section in place.
QString matchOf(const Shape &shape)
{
    return QString::fromLatin1(shape.match)
        .replace(QStringLiteral(":app"), literal(SettingsKeys::App))
        .replace(QStringLiteral(":section"), literal(SettingsKeys::Section));
}

void removeDatabase(const QString &path)
{
    QFile::remove(path);
    for (const char *suffix : StoreFiles::AnyJournal)
        QFile::remove(path + QLatin1String(suffix));
}

// The new store, with the helper's result attached as "recovered".
class Stores
{
public:
    Stores(const QString &dest, const QString &recovered)
        : m_db(dest)
    {
        if (!m_db.isOpen())
            return;
        Sqlite::Statement attach = m_db.prepare(QStringLiteral("ATTACH ?1 AS recovered"));
        if (!attach.isValid())
            return;
        attach.bindText(1, QFile::encodeName(recovered));
        m_attached = attach.step() == SQLITE_DONE;
    }
    ~Stores()
    {
        if (m_attached)
            exec(QStringLiteral("DETACH recovered"));
    }
    Stores(const Stores &) = delete;
    Stores &operator=(const Stores &) = delete;

    bool usable() const { return m_attached; }

    bool exec(const QString &sql) const { return m_db.execQuietly(sql); }
    bool create(const QString &definition) const
    {
        return TableSalvage::createAsDefined(m_db, definition);
    }
    // The rows of a query of text columns, each row its columns.
    QList<QStringList> rows(const QString &sql, const QStringList &bound = {}) const
    {
        return m_db.rows(sql, bound);
    }
    QStringList columnsOf(const QString &table, const char *schema) const
    {
        QStringList names;
        for (const QStringList &row :
            rows(QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"),
                { table, QLatin1String(schema) }))
            names << row.first();
        return names;
    }
    bool has(const QString &table, const char *schema) const
    {
        return !columnsOf(table, schema).isEmpty();
    }
    // Runs a statement that writes; the rows it changed, or -1.
    int change(const QString &sql) const { return exec(sql) ? m_db.changes() : -1; }

private:
    Sqlite::Connection m_db;
    bool m_attached = false;
};

bool runHelper(const QString &helper, const QString &source, const QString &out)
{
    QProcess process;
    // What goes wrong is told on the note's own error output.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(helper, { source, out });
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(HelperLimitMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The tables the damaged schema still named, with the rows found under them.
int copyTables(const Stores &db)
{
    int copied = 0;
    const QList<QStringList> tables = db.rows(
        QStringLiteral("SELECT name, sql FROM recovered.sqlite_master WHERE type = 'table'"
                       " AND name NOT LIKE 'sqlite%' AND name <> ?1"),
        { LostAndFound });
    for (const QStringList &table : tables) {
        const QString &name = table.at(0);
        if (!db.has(name, "main") && !db.create(table.at(1)))
            continue;
        const QStringList theirs = db.columnsOf(name, "recovered");
        QStringList columns;
        for (const QString &c : db.columnsOf(name, "main")) {
            if (theirs.contains(c))
                columns << Sqlite::quoted(c);
        }
        if (columns.isEmpty())
            continue;
        const QString list = columns.join(QLatin1Char(','));
        const int n = db.change(QStringLiteral("INSERT OR IGNORE INTO main.%1(%2) SELECT %2 FROM "
                                               "recovered.%1")
                                    .arg(Sqlite::quoted(name), list));
        if (n < 0)
            return -1;
        copied += n;
    }
    return copied;
}

// The rows whose table could not be told, put back where their columns say they belong.
int copyLost(const Stores &db)
{
    const QStringList columns = db.columnsOf(LostAndFound, "recovered");
    int copied = 0;
    for (const Shape &shape : Shapes) {
        if (!columns.contains(QStringLiteral("c%1").arg(shape.fields - 1)))
            continue;
        const QString rows = QStringLiteral("FROM recovered.lost_and_found WHERE nfield = %1"
                                            " AND id IS NOT NULL AND %2")
                                 .arg(shape.fields)
                                 .arg(matchOf(shape));
        const QString table = QLatin1String(shape.table);
        if (!db.has(table, "main")) {
            if (!shape.create || db.rows(QStringLiteral("SELECT 1 %1 LIMIT 1").arg(rows)).isEmpty())
                continue;
            if (!db.exec(QLatin1String(shape.create)))
                return -1;
        }
        // Where a row was found twice, the newer one (the higher row id) is kept.
        const int n = db.change(
            QStringLiteral("INSERT OR IGNORE INTO main.%1(%2) SELECT %3 %4 ORDER BY id DESC")
                .arg(table, QLatin1String(shape.columns), QLatin1String(shape.values), rows));
        if (n < 0)
            return -1;
        copied += n;
    }
    return copied;
}

int copyRecovered(const QString &recovered, const QString &dest)
{
    const Stores db(dest, recovered);
    if (!db.usable() || !db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return HelperSalvage::NotRead;
    // The rows found under their own table come first: a lost copy never replaces them.
    const int tables = copyTables(db);
    const int lost = tables < 0 ? -1 : copyLost(db);
    if (lost < 0 || !db.exec(QStringLiteral("COMMIT"))) {
        db.exec(QStringLiteral("ROLLBACK"));
        return HelperSalvage::NotRead;
    }
    db.exec(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
    return tables + lost;
}

} // namespace

namespace HelperSalvage {

QString defaultHelperPath()
{
    return ProgramName::besideProgram(
        QCoreApplication::applicationDirPath(), ProgramName::RecoverHelper);
}

int copy(const QString &helper, const QString &source, const QString &dest)
{
    if (!QFileInfo(helper).isExecutable())
        return NotRead;
    // Beside the new store: what is read back is as private as the store.
    const QString out = dest + QStringLiteral(".recovered");
    removeDatabase(out);
    const int copied = runHelper(helper, source, out) ? copyRecovered(out, dest) : NotRead;
    removeDatabase(out);
    return copied;
}

} // namespace HelperSalvage
