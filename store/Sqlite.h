// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// How the store, its rescue and its recovery reader speak to SQLite: a connection and its
// statements, finalized and closed when they go. Inside a unit the first failure sticks: it is
// told once, and every read and write after it in the unit is not attempted, so the unit rolls
// back whole.
namespace Sqlite {

enum class Access { Read, Write };

// The store is held by another connection.
bool isBusy(int rc);
// SQLite finds the file to be no database, or corrupt.
bool isDamage(int rc);

// A name as an SQL identifier, in double quotes.
QString quoted(const QString &name);

// A value of the program's as SQLite keeps it, and back. Whole numbers come back as int when
// they fit in one.
void bind(sqlite3_stmt *stmt, int index, const QVariant &value);
QVariant column(sqlite3_stmt *stmt, int index);

// One prepared statement; none when it could not be prepared.
class Statement
{
public:
    Statement() = default;
    // persistent: kept for as long as the connection, as SQLite's hint says.
    Statement(sqlite3 *db, const char *sql, bool persistent = false);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt *handle() const { return m_stmt; }
    void finalize();

    // Values bound in order, from the first.
    void bindAll(const QVariantList &values);
    void bind(int index, const QVariant &value);
    void bindInteger(int index, qint64 value);
    // Bytes already in UTF-8, bound as they are.
    void bindText(int index, const QByteArray &utf8);
    // A column of another statement's row, exactly as SQLite holds it.
    void bindColumn(int index, const Statement &row, int column);
    int step();
    // Ready to run again; clearBindings also unbinds every value.
    void reset(bool clearBindings = true);

    QVariant value(int index) const { return column(m_stmt, index); }
    qint64 integer(int index) const;
    // The column as SQLite writes it out as text (an empty string for NULL).
    QString text(int index) const;
    bool isNull(int index) const;
    int columnCount() const;

private:
    sqlite3_stmt *m_stmt = nullptr;
};

class Connection
{
public:
    Connection() = default;
    // Opens path for reading and writing (never creates it); isOpen() tells whether it did.
    explicit Connection(const QString &path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // flags: SQLite's SQLITE_OPEN_* flags. On failure nothing stays open, and the last error is
    // what SQLite said.
    bool open(const QString &path, int flags);
    void close();
    // A connection of its own beside the note's: it leaves the journal as it is when it closes
    // and waits up to busyMs for the notes' units.
    bool openAside(const QString &path, int flags, int busyMs);
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    void setBusyTimeout(int ms);
    // The journal file stays between connections, instead of being made anew by each.
    void keepJournal();
    // Closing does not fold the journal back into the file.
    void leaveJournalOnClose();
    // Another file was put in place of the one this connection has open.
    bool fileReplaced() const;

    // Runs sql as it stands, quietly: true when SQLite ran all of it.
    bool execQuietly(const QString &sql) const;
    Statement prepare(const QString &sql) const;
    // The text of every column of every row of a query, values bound in order; stops quietly
    // where the file cannot be read.
    QList<QStringList> rows(const QString &sql, const QStringList &bound = {}) const;
    // The rows the last statement changed.
    int changes() const;
    // SQLite's code for the last call on the connection.
    int errorCode() const;

    // The store's own statements. exec runs sql and keeps SQLite's message as the last error;
    // run prepares sql, binds values in order and hands each row to onRow. Both note a busy
    // store; inside a unit the first failure of run breaks the unit.
    bool exec(const char *sql);
    bool run(const char *sql, const QVariantList &values, Access access,
        const std::function<void(const Statement &)> &onRow = {});
    // Steps a statement of the store's own: the test's hook, then the step, noting what it says.
    int step(Statement &stmt, Access access);
    bool hasTable(const char *name);

    // Keeps what went wrong, with SQLite's message when the connection is open, and tells it.
    bool fail(const QString &what);
    // The same for an open that failed, with what SQLite said.
    bool failToOpen(const QString &what);
    // The same inside a unit: only the first failure is told, and the unit is broken.
    bool breakUnit(const QString &what);

    // The unit that runs: its work starts unbroken, and ends with nothing of it left over.
    void startWork();
    void endWork();
    bool inUnit() const { return m_inUnit; }
    bool broken() const { return m_inUnit && m_broken; }
    // SQLite ends a transaction on its own after some errors; a write then would stand alone.
    bool unitDropped() const;
    // A transaction is open on the connection.
    bool inTransaction() const;

    QString lastError() const { return m_lastError; }
    void setLastError(const QString &error) { m_lastError = error; }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    // Run before each step of the store's own statements: first the test's hook, then the
    // store's own watch (the fold-back notes the writes).
    void setStepHook(std::function<void(Access, sqlite3 *)> hook) { m_stepHook = std::move(hook); }
    void setBeforeStep(std::function<void(Access)> watch) { m_beforeStep = std::move(watch); }
    // Runs with every result code that exec and run meet.
    void setResultWatch(std::function<void(int)> watch) { m_resultWatch = std::move(watch); }

private:
    void noteResult(int rc);

    sqlite3 *m_db = nullptr;
    bool m_inUnit = false;
    bool m_broken = false;
    bool m_busy = false;
    QString m_lastError;
    std::function<void(Access, sqlite3 *)> m_stepHook;
    std::function<void(Access)> m_beforeStep;
    std::function<void(int)> m_resultWatch;
};

} // namespace Sqlite
