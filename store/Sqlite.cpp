// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sqlite.h"

#include "StoreLog.h"

#include <QFile>

#include <limits>
#include <sqlite3.h>
#include <utility>

namespace Sqlite {

// Wraps SQLite's handles so that statements and connections are released with their owners, and
// converts values between QVariant and SQLite's types. The store's own statements go through run()
// or step(), which call the hooks, pass the result code to noteResult() and so remember a busy
// store. Between startWork() and endWork() the first breakUnit() makes broken() true, and run()
// then refuses further work. The quiet calls, such as rows() and execQuietly(), bypass all of
// this.
bool isBusy(int rc)
{
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool isDamage(int rc)
{
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// Quotes inside the name are doubled, so a"b becomes "a""b" and cannot end the identifier early.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

void bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::UnknownType:
        // An invalid QVariant is stored as NULL, and column() turns NULL back into an invalid
        // QVariant.
        sqlite3_bind_null(stmt, index);
        break;
    default: {
        // Qt's own conversion: a stray half of a surrogate pair becomes U+FFFD on its own
        // instead of swallowing the character after it.
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as text is gone at the end of this block
        // while the statement is stepped later.
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant column(sqlite3_stmt *stmt, int index)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, index);
        // 2147483647 comes back as int, 2147483648 as qlonglong.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, index)),
            sqlite3_column_bytes(stmt, index));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, index));
    }
    }
}

// Statement

Statement::Statement(sqlite3 *db, const char *sql, bool persistent)
{
    // Only the first statement in sql is compiled: the tail pointer is null, so anything after it
    // is dropped without an error.
    if (sqlite3_prepare_v3(
            db, sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &m_stmt, nullptr)
        != SQLITE_OK)
        finalize();
}

Statement::~Statement()
{
    finalize();
}

// The source is left with null, so its destructor does not finalize the statement that moved here.
Statement::Statement(Statement &&other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is released first, or its handle would be lost.
        finalize();
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void Statement::finalize()
{
    // SQLite ignores a null handle, so this may run again on an empty statement, as the destructor
    // does after an explicit finalize().
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void Statement::bindAll(const QVariantList &values)
{
    // SQL parameters count from 1 and the list from 0: values.at(0) goes to ?1.
    for (int i = 0; i < int(values.size()); ++i)
        bind(i + 1, values.at(i));
}

void Statement::bind(int index, const QVariant &value)
{
    Sqlite::bind(m_stmt, index, value);
}

void Statement::bindInteger(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void Statement::bindText(int index, const QByteArray &utf8)
{
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The other statement must be standing on a row. The value keeps its SQLite type, with no detour
// through QVariant.
void Statement::bindColumn(int index, const Statement &row, int column)
{
    sqlite3_bind_value(m_stmt, index, sqlite3_column_value(row.m_stmt, column));
}

int Statement::step()
{
    return sqlite3_step(m_stmt);
}

void Statement::reset(bool clearBindings)
{
    // SQLite refuses new bindings on a statement that has been stepped and not reset. The reset
    // alone keeps the old values, hence the separate clearing.
    sqlite3_reset(m_stmt);
    if (clearBindings)
        sqlite3_clear_bindings(m_stmt);
}

qint64 Statement::integer(int index) const
{
    return sqlite3_column_int64(m_stmt, index);
}

QString Statement::text(int index) const
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index)),
        sqlite3_column_bytes(m_stmt, index));
}

bool Statement::isNull(int index) const
{
    return sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

// Connection: opening, and the plain statements of the rescue and the recovery reader.

Connection::Connection(const QString &path)
{
    open(path, SQLITE_OPEN_READWRITE);
}

Connection::~Connection()
{
    close();
}

bool Connection::open(const QString &path, int flags)
{
    close();
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) == SQLITE_OK)
        return true;
    // SQLite usually hands out a handle even when the open fails, and the message lives in it, so
    // it is read before close().
    m_lastError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    close();
    return false;
}

bool Connection::openAside(const QString &path, int flags, int busyMs)
{
    if (!open(path, flags))
        return false;
    keepJournal();
    leaveJournalOnClose();
    setBusyTimeout(busyMs);
    return true;
}

void Connection::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

void Connection::keepJournal()
{
    int persist = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

void Connection::leaveJournalOnClose()
{
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool Connection::fileReplaced() const
{
    // Stays 0, meaning not replaced, when SQLite's file layer does not answer the question.
    int moved = 0;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    return moved != 0;
}

void Connection::close()
{
    // With statements still unfinalized, sqlite3_close_v2 puts off the real close until the last
    // of them goes.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool Connection::execQuietly(const QString &sql) const
{
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement Connection::prepare(const QString &sql) const
{
    return Statement(m_db, sql.toUtf8().constData());
}

QList<QStringList> Connection::rows(const QString &sql, const QStringList &bound) const
{
    QList<QStringList> result;
    Statement stmt = prepare(sql);
    if (!stmt.isValid())
        return result;
    for (int i = 0; i < int(bound.size()); ++i)
        stmt.bind(i + 1, bound.at(i));
    while (stmt.step() == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < stmt.columnCount(); ++c)
            row << stmt.text(c);
        result << row;
    }
    return result;
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

int Connection::errorCode() const
{
    return sqlite3_errcode(m_db);
}

// The store's own statements, and the unit's failure that sticks.

void Connection::noteResult(int rc)
{
    // The watch sees every code from step(), successes included, but from exec() only failures.
    // m_busy is only ever raised here; a caller that wants to know about one call clears it
    // beforehand with setBusy(false).
    if (m_resultWatch)
        m_resultWatch(rc);
    if (isBusy(rc))
        m_busy = true;
}

bool Connection::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    noteResult(sqlite3_errcode(m_db));
    m_lastError = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
    // SQLite allocated the message, so SQLite must free it, after the copy above.
    sqlite3_free(message);
    return false;
}

int Connection::step(Statement &stmt, Access access)
{
    if (m_stepHook)
        m_stepHook(access, m_db);
    if (m_beforeStep)
        m_beforeStep(access);
    const int rc = stmt.step();
    noteResult(rc);
    return rc;
}

// Refuses to start on a closed connection, in a broken unit, or for a write whose transaction is
// gone. Rows already handed to onRow are not taken back when a later step fails, so a caller must
// check the result before relying on them.
bool Connection::run(const char *sql, const QVariantList &values, Access access,
    const std::function<void(const Statement &)> &onRow)
{
    if (!m_db) {
        m_lastError = QStringLiteral("the notes store is not open");
        return false;
    }
    if (broken())
        return false;
    if (access == Access::Write && unitDropped())
        return breakUnit(QStringLiteral("the notes store dropped the unit before a write"));
    Statement stmt(m_db, sql);
    if (!stmt.isValid())
        return breakUnit(QStringLiteral("cannot prepare a statement of the notes store"));
    stmt.bindAll(values);
    int rc;
    while ((rc = step(stmt, access)) == SQLITE_ROW) {
        if (onRow)
            onRow(stmt);
    }
    stmt.finalize();
    if (rc != SQLITE_DONE)
        return breakUnit(access == Access::Write ? QStringLiteral("cannot write to the notes store")
                                                 : QStringLiteral("cannot read the notes store"));
    return true;
}

bool Connection::hasTable(const char *name)
{
    // Also stays false when the query itself fails; inside a unit, broken() then tells the two
    // apart.
    bool found = false;
    run("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1",
        { QString::fromLatin1(name) }, Access::Read, [&](const Statement &) { found = true; });
    return found;
}

bool Connection::fail(const QString &what)
{
    m_lastError
        = m_db ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))) : what;
    qCWarning(lcStore, "%s", qPrintable(m_lastError));
    return false;
}

// The failed open has already closed its handle, so SQLite can no longer be asked. Its message was
// kept in m_lastError, and what is put before it.
bool Connection::failToOpen(const QString &what)
{
    m_lastError = m_lastError.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, m_lastError);
    qCWarning(lcStore, "%s", qPrintable(m_lastError));
    return false;
}

// Returns false in every case, so callers can return its result directly. Outside a unit nothing
// sticks, and each failure is told.
bool Connection::breakUnit(const QString &what)
{
    // The first failure is the one worth telling; what follows in the unit is not attempted.
    if (broken())
        return false;
    fail(what);
    if (m_inUnit)
        m_broken = true;
    return false;
}

void Connection::startWork()
{
    m_inUnit = true;
    m_broken = false;
}

void Connection::endWork()
{
    m_inUnit = false;
    m_broken = false;
}

bool Connection::unitDropped() const
{
    // Autocommit is off between BEGIN and COMMIT, so finding it on inside a unit means the
    // transaction ended early. startWork() must therefore come after BEGIN, or the first write
    // would be refused.
    return m_inUnit && sqlite3_get_autocommit(m_db);
}

bool Connection::inTransaction() const
{
    return !sqlite3_get_autocommit(m_db);
}

} // namespace Sqlite
