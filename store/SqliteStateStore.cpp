// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteStateStore.h"

#include "KeptCopy.h"
#include "Schema.h"
#include "StoreFiles.h"
#include "StoreLog.h"
#include "savednotes/SettingsKeys.h"
#include "services/ProgramName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// How long a unit waits for another connection to let go of the store, unless told otherwise.
constexpr int BusyTimeoutMs = 20000;
// How often a commit is tried again when SQLite reports the store busy.
constexpr int CommitRetries = 3;
// A checkpoint that other connections kept from finishing (a reader still needs what the journal
// holds) is tried again after this long, then after twice as long each time, up to the longest
// pause, until it is done: an idle note wakes seldom while a reader holds on, and never once
// the journal is folded back.
constexpr int CheckpointRetryMs = 200;
constexpr int CheckpointRetryLongestMs = 5000;
// The most a closing connection waits for others to let it fold the whole journal back.
constexpr int ClosingCheckpointMs = 250;

bool isBusyCode(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Marks the writes made while it lives as the draft's own.
class DraftWrite
{
public:
    explicit DraftWrite(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~DraftWrite() { m_flag = m_was; }
    DraftWrite(const DraftWrite &) = delete;
    DraftWrite &operator=(const DraftWrite &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

QString dataHome()
{
    const QByteArray env = qgetenv("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(env)))
        return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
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
        sqlite3_bind_null(stmt, index);
        break;
    default: {
        // Qt's own conversion: a stray half of a surrogate pair becomes U+FFFD on its own
        // instead of swallowing the character after it.
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, column);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
            sqlite3_column_bytes(stmt, column));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
    }
    }
}

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    bindValue(stmt, index, text);
}

QString isALink(const QString &file)
{
    return QStringLiteral("%1 is a link. Plinnet follows no link beside its notes store (only the "
                          "store's own name may be one): put the file itself in its place, or "
                          "remove the link.")
        .arg(file);
}

// The journal files hold the same notes as the store. SQLite gives new ones the store's mode,
// but ones left by an older run keep whatever mode they had. Neither is followed: the mode is set
// through a descriptor of the name itself (one that, once closed, leaves every lock of this
// process on the file as it was), and a link in its place is refused, with the reason (SQLite
// would refuse it too, without one). Returns why the store cannot be used, or an empty string.
QString makeJournalPrivate(const QString &store)
{
    for (const char *suffix : StoreFiles::Journal) {
        const QString file = store + QLatin1String(suffix);
        const int fd = ::open(QFile::encodeName(file).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT)
                qCWarning(
                    lcStore, "cannot make %s private: %s", qPrintable(file), std::strerror(errno));
            continue;
        }
        struct stat st
        {
        };
        const bool link = ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode);
        // A descriptor opened for its path alone takes no fchmod; its name in /proc does.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (!link && (st.st_mode & 07777) != 0600 && ::chmod(self.constData(), 0600) != 0)
            qCWarning(
                lcStore, "cannot make %s private: %s", qPrintable(file), std::strerror(errno));
        ::close(fd);
        if (link)
            return isALink(file);
    }
    return QString();
}

} // namespace

SqliteStateStore::SqliteStateStore()
    : m_checkpointFirstPauseMs(CheckpointRetryMs)
    , m_checkpointLongestPauseMs(CheckpointRetryLongestMs)
    , m_checkpointRetryMs(CheckpointRetryMs)
    , m_busyTimeoutMs(BusyTimeoutMs)
{
}

SqliteStateStore::~SqliteStateStore()
{
    close();
}

QString SqliteStateStore::defaultPath()
{
    return dataHome() + QLatin1Char('/') + QLatin1String(ProgramName::Vendor)
        + QStringLiteral("/notes.sqlite");
}

bool SqliteStateStore::fail(const QString &what)
{
    m_lastError
        = m_db ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))) : what;
    qCWarning(lcStore, "%s", qPrintable(m_lastError));
    return false;
}

bool SqliteStateStore::breakUnit(const QString &what)
{
    // The first failure is the one worth telling; what follows in the unit is not attempted.
    if (m_inUnit && m_unitBroken)
        return false;
    fail(what);
    if (m_inUnit)
        m_unitBroken = true;
    return false;
}

QString SqliteStateStore::resolvePath(const QString &path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    if (char *real = ::realpath(QFile::encodeName(path).constData(), nullptr)) {
        const QString file = QFile::decodeName(real);
        std::free(real);
        return file;
    }
    // A link to a store not made yet: it is made where the link leads.
    return QFileInfo(path).symLinkTarget();
}

bool SqliteStateStore::open(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();

    // The notes are private: the folder and the file are the user's alone, from the start.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the folder %1").arg(folder));
    const int dir
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fchmod(dir, 0700);
        ::close(dir);
    }
    m_storeFile = resolvePath(path);
    return openFile(m_storeFile);
}

bool SqliteStateStore::openAgain()
{
    return openFile(m_storeFile);
}

bool SqliteStateStore::openFile(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    m_path = path;
    m_fileId = {};
    m_damaged = false;
    m_upgradePending = false;
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(errno == ELOOP ? isALink(path)
                                   : QStringLiteral("cannot open %1: %2")
                                         .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, 0600);
    const bool secondName = rememberFile(path, fd) > 1;
    ::close(fd);
    // A second name of the store's file is a damaged copy that a rescue set aside without
    // putting the new store in place yet: it was cut off, or is still at work. Opening the file
    // could fold its journal into the copy; instead the rescue is done again from the copy (or
    // waited for).
    if (secondName && !KeptCopy::keptCopyOf(path, m_fileId).isEmpty()) {
        m_damaged = true;
        return fail(
            QStringLiteral("the notes store %1 was set aside by a rescue that has not finished")
                .arg(path));
    }
    const QString refused = makeJournalPrivate(path);
    if (!refused.isEmpty())
        return fail(refused);

    if (sqlite3_open_v2(
            file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        fail(QStringLiteral("cannot open the notes store %1").arg(path));
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    // Keeping the journal file between runs spares every start creating and syncing a new one.
    int persist = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    // Large pages suit records of a few kilobytes; this only takes effect on a new store.
    if (!exec("PRAGMA page_size = 16384") || !exec("PRAGMA journal_mode = WAL")
        || !exec("PRAGMA journal_size_limit = 1048576") || !exec("PRAGMA synchronous = FULL")
        || !upgradeSchema()) {
        const QString error = m_lastError;
        close();
        m_lastError = QStringLiteral("cannot use the notes store %1 (%2)").arg(path, error);
        return false;
    }
    // A commit never stops to fold the journal back into the store (reopening a note can move
    // thousands of records just before the window shows); the event loop does it right after.
    // A backup or a sync that copies the store alone, or a journal damaged later, must not lose
    // what was saved, so every saving unit reaches the store file within moments.
    sqlite3_wal_autocheckpoint(m_db, 0);
    sqlite3_wal_hook(
        m_db,
        [](void *self, sqlite3 *, const char *, int) {
            static_cast<SqliteStateStore *>(self)->committed();
            return SQLITE_OK;
        },
        this);
    if (sqlite3_prepare_v3(m_db,
            "SELECT value FROM settings WHERE app = ?1 AND section = ?2 AND key = ?3", -1,
            SQLITE_PREPARE_PERSISTENT, &m_get, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v3(m_db,
               "INSERT OR REPLACE INTO settings(app, section, key, value)"
               " VALUES(?1, ?2, ?3, ?4)",
               -1, SQLITE_PREPARE_PERSISTENT, &m_put, nullptr)
            != SQLITE_OK) {
        noteDamage(sqlite3_errcode(m_db));
        fail(QStringLiteral("cannot prepare the notes store %1").arg(path));
        close();
        return false;
    }
    // A connection that closed while a reader kept it from folding the journal back left that
    // to the next one: whatever the journal holds reaches the store file once nothing holds it.
    m_checkpointRetryMs = m_checkpointFirstPauseMs;
    scheduleCheckpoint();
    return true;
}

bool SqliteStateStore::foldBack(int mode)
{
    int frames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, mode, &frames, &copied);
    m_foldBackBlocked = isBusyCode(rc) || (rc == SQLITE_OK && copied < frames);
    return rc == SQLITE_OK && copied == frames;
}

bool SqliteStateStore::foldBackOnClose()
{
    // A file that may turn out damaged is not written to, and not waited for either.
    m_foldBackBlocked = false;
    if (!m_db || m_damaged || m_inUnit || m_checkPending)
        return false;
    // SQLite folds the journal back on close only when no other note has the store open.
    // Waits a moment for a note that is reading or writing, then folds what it can.
    sqlite3_busy_timeout(m_db, qMin(m_busyTimeoutMs, ClosingCheckpointMs));
    const bool done = foldBack(SQLITE_CHECKPOINT_FULL);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    return done;
}

void SqliteStateStore::close()
{
    sqlite3_finalize(m_get);
    sqlite3_finalize(m_put);
    m_get = m_put = nullptr;
    if (m_db && m_damaged) {
        // Folding the journal into a damaged file, or into one already set aside, would change
        // what is kept of it.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    } else if (m_db && !m_foldedBack) {
        foldBackOnClose();
    }
    m_foldedBack = false;
    m_foldBackBlocked = false;
    m_checkpointDue = false;
    m_checkpointWanted = false;
    m_upgradePending = false;
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteStateStore::closeWaitingForFoldBack(
    int waitMs, const std::function<void()> &beforeWaiting)
{
    bool done = foldBackOnClose();
    if (!done && m_foldBackBlocked) {
        // Another program reads the store and still needs what the journal holds. The process
        // stays for it a while, without anything of it showing, then leaves the rest to the next
        // connection to open the store.
        if (beforeWaiting)
            beforeWaiting();
        QElapsedTimer waited;
        waited.start();
        int pause = m_checkpointFirstPauseMs;
        while (!done && m_foldBackBlocked && waited.elapsed() < waitMs) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(qMin<qint64>(pause, waitMs - waited.elapsed())));
            pause = qMin(pause * 2, m_checkpointLongestPauseMs);
            done = foldBack(SQLITE_CHECKPOINT_PASSIVE);
        }
        if (!done)
            qCWarning(lcStore,
                "another program still reads the notes store: what the journal holds reaches "
                "the store file when a note next opens it");
    }
    m_foldedBack = true;
    close();
}

void SqliteStateStore::closeAsIs()
{
    m_damaged = true;
    close();
}

bool SqliteStateStore::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        noteDamage(sqlite3_errcode(m_db));
        if (isBusyCode(sqlite3_errcode(m_db)))
            m_busy = true;
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        m_lastError = text;
        return false;
    }
    return true;
}

int SqliteStateStore::step(sqlite3_stmt *stmt, Access access)
{
    if (m_stepHook)
        m_stepHook(access, m_db);
    if (access == Access::Write && !m_writingDraft)
        m_checkpointWanted = true;
    const int rc = sqlite3_step(stmt);
    noteDamage(rc);
    if (isBusyCode(rc))
        m_busy = true;
    return rc;
}

QVariant SqliteStateStore::readValue(const SettingsKey &settingsKey, const QVariant &defaultValue)
{
    const QString key = settingsKey.storedKey();
    if (!m_db || (m_inUnit && m_unitBroken))
        return defaultValue;

    bindText(m_get, 1, SettingsKeys::App);
    bindText(m_get, 2, SettingsKeys::Section);
    bindText(m_get, 3, key);
    QVariant result = defaultValue;
    const int rc = step(m_get, Access::Read);
    if (rc == SQLITE_ROW)
        result = columnValue(m_get, 0);
    else if (rc != SQLITE_DONE)
        breakUnit(QStringLiteral("cannot read %1 from the notes store").arg(key));
    sqlite3_reset(m_get);
    sqlite3_clear_bindings(m_get);
    return result;
}

bool SqliteStateStore::writeValue(const SettingsKey &settingsKey, const QVariant &value)
{
    const QString key = settingsKey.storedKey();
    if (!m_db) {
        m_lastError = QStringLiteral("the notes store is not open");
        return false;
    }
    if (m_inUnit && m_unitBroken)
        return false;
    // SQLite ends a transaction on its own after some errors; a write then would stand alone.
    if (m_inUnit && sqlite3_get_autocommit(m_db))
        return breakUnit(QStringLiteral("the notes store dropped the unit before %1").arg(key));
    bindText(m_put, 1, SettingsKeys::App);
    bindText(m_put, 2, SettingsKeys::Section);
    bindText(m_put, 3, key);
    bindValue(m_put, 4, value);
    const int rc = step(m_put, Access::Write);
    if (rc != SQLITE_DONE)
        breakUnit(QStringLiteral("cannot write %1 to the notes store").arg(key));
    sqlite3_reset(m_put);
    sqlite3_clear_bindings(m_put);
    return rc == SQLITE_DONE;
}

bool SqliteStateStore::runUnit(const char *beginSql, const std::function<bool()> &work)
{
    // A unit inside a unit is part of the outer one.
    if (m_inUnit)
        return work() && !m_unitBroken;
    if (!m_db) {
        m_lastError = QStringLiteral("the notes store is not open");
        return false;
    }

    const bool writes = std::strcmp(beginSql, "BEGIN IMMEDIATE") == 0;
    m_busy = false;
    m_checkpointWanted = false;
    if (!exec(beginSql)) {
        if (m_busy) {
            // Said once while the store stays busy: the note tries again every moment.
            const QString what = QStringLiteral("the notes store is busy");
            if (std::exchange(m_busyTold, true)) {
                m_lastError = what;
                return false;
            }
            return fail(what);
        }
        return fail(QStringLiteral("cannot begin a unit in the notes store (%1)").arg(m_lastError));
    }
    if (storeWasReplaced()) {
        exec("ROLLBACK");
        if (!reopen())
            return false;
        return runUnit(beginSql, work);
    }
    // A wait for the store ends when a unit gets to write; reads go on while another program
    // writes, and say nothing about it.
    if (writes)
        m_busyTold = false;

    m_inUnit = true;
    m_unitBroken = false;
    // The upgrade that waited for the store goes first, in the same unit.
    const bool upgrading = writes && m_upgradePending;
    const bool ok = (!upgrading || upgradeInUnit()) && work() && !m_unitBroken;
    m_inUnit = false;
    m_unitBroken = false;
    if (!ok) {
        const QString error = m_lastError;
        if (!sqlite3_get_autocommit(m_db))
            exec("ROLLBACK");
        m_lastError = error;
        return false;
    }
    for (int attempt = 0; attempt <= CommitRetries; ++attempt) {
        if (exec("COMMIT")) {
            if (upgrading)
                m_upgradePending = false;
            return true;
        }
        if (sqlite3_get_autocommit(m_db))
            break; // SQLite rolled the unit back itself.
    }
    const QString error = m_lastError;
    if (!sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
    return fail(QStringLiteral("cannot commit to the notes store (%1)").arg(error));
}

bool SqliteStateStore::runUnit(const std::function<bool()> &work, Durability durability)
{
    if (durability == Durability::Synced || m_inUnit)
        return runUnit("BEGIN IMMEDIATE", work);
    // Without the sync at commit the journal still keeps the unit whole if the process dies.
    exec("PRAGMA synchronous = NORMAL");
    const bool ok = runUnit("BEGIN IMMEDIATE", work);
    exec("PRAGMA synchronous = FULL");
    return ok;
}

bool SqliteStateStore::runReadUnit(const std::function<bool()> &work)
{
    return runUnit("BEGIN DEFERRED", work);
}

bool SqliteStateStore::run(const char *sql, const QVariantList &values, Access access,
    const std::function<void(sqlite3_stmt *)> &onRow)
{
    if (!m_db) {
        m_lastError = QStringLiteral("the notes store is not open");
        return false;
    }
    if (m_inUnit && m_unitBroken)
        return false;
    if (access == Access::Write && m_inUnit && sqlite3_get_autocommit(m_db))
        return breakUnit(QStringLiteral("the notes store dropped the unit before a write"));
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return breakUnit(QStringLiteral("cannot prepare a statement of the notes store"));
    }
    for (int i = 0; i < values.size(); ++i)
        bindValue(stmt, i + 1, values.at(i));
    int rc;
    while ((rc = step(stmt, access)) == SQLITE_ROW) {
        if (onRow)
            onRow(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return breakUnit(access == Access::Write ? QStringLiteral("cannot write to the notes store")
                                                 : QStringLiteral("cannot read the notes store"));
    return true;
}

bool SqliteStateStore::putDraft(const DraftOwner &owner, const QString &record)
{
    const DraftWrite draft(m_writingDraft);
    return run("INSERT OR REPLACE INTO drafts(pid, started, boot, record) VALUES(?1, ?2, ?3, ?4)",
        { owner.pid, owner.started, owner.boot, record }, Access::Write);
}

QVariant SqliteStateStore::readDraft(const DraftOwner &owner)
{
    QVariant record;
    if (m_upgradePending && !hasTable("drafts"))
        return record;
    run("SELECT record FROM drafts WHERE pid = ?1 AND started = ?2 AND boot = ?3",
        { owner.pid, owner.started, owner.boot }, Access::Read,
        [&](sqlite3_stmt *stmt) { record = columnValue(stmt, 0); });
    return record;
}

bool SqliteStateStore::removeDraft(const DraftOwner &owner)
{
    const DraftWrite draft(m_writingDraft);
    return run("DELETE FROM drafts WHERE pid = ?1 AND started = ?2 AND boot = ?3",
        { owner.pid, owner.started, owner.boot }, Access::Write);
}

QList<DraftOwner> SqliteStateStore::draftOwners()
{
    QList<DraftOwner> owners;
    if (m_upgradePending && !hasTable("drafts"))
        return owners;
    run("SELECT pid, started, boot FROM drafts", {}, Access::Read, [&](sqlite3_stmt *stmt) {
        owners.append({ sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1),
            columnValue(stmt, 2).toString() });
    });
    return owners;
}

void SqliteStateStore::holdCheckpoints()
{
    m_held = true;
}

void SqliteStateStore::releaseCheckpoints()
{
    m_held = false;
    if (m_checkpointDue)
        scheduleCheckpoint();
}

void SqliteStateStore::setCheckPending(bool pending)
{
    m_checkPending = pending;
    if (!pending && m_checkpointDue)
        scheduleCheckpoint();
}

void SqliteStateStore::setCheckpointPauses(int firstMs, int longestMs)
{
    m_checkpointFirstPauseMs = firstMs;
    m_checkpointLongestPauseMs = longestMs;
    m_checkpointRetryMs = firstMs;
}

void SqliteStateStore::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

void SqliteStateStore::committed()
{
    // A draft, written each time typing pauses, waits in the journal for the next saving unit
    // or the note's close: folding the journal back after each would cost the typist a sync of
    // the store file at every pause.
    if (m_checkpointWanted) {
        m_checkpointWanted = false;
        m_checkpointRetryMs = m_checkpointFirstPauseMs;
        scheduleCheckpoint();
    }
}

void SqliteStateStore::scheduleCheckpoint(int delayMs)
{
    m_checkpointDue = true;
    if (m_held || !m_db || m_checkpointScheduled)
        return;
    if (!m_timerContext)
        m_timerContext = std::make_unique<QObject>();
    m_checkpointScheduled = true;
    QTimer::singleShot(delayMs, m_timerContext.get(), [this] {
        m_checkpointScheduled = false;
        checkpoint();
    });
}

void SqliteStateStore::checkpoint()
{
    // A damaged file is kept as it is, for the rescue to set aside.
    if (!m_checkpointDue || !m_db || m_held || m_damaged || m_checkPending)
        return;
    if (m_inUnit) {
        scheduleCheckpoint(m_checkpointFirstPauseMs);
        return;
    }
    m_checkpointDue = false;
    ++m_checkpointsTried;
    // Passive: it copies what no reader still needs and never waits for other notes. What a
    // reader still needed is tried again, less often the longer the reader holds on.
    if (foldBack(SQLITE_CHECKPOINT_PASSIVE)) {
        m_checkpointRetryMs = m_checkpointFirstPauseMs;
    } else if (m_foldBackBlocked) {
        const int pause = m_checkpointRetryMs;
        m_checkpointRetryMs = qMin(pause * 2, m_checkpointLongestPauseMs);
        scheduleCheckpoint(pause);
    }
}

// Safety copies, in a table made by the first Delete All.

namespace {

// How many emptied lists are kept; older copies go as new ones come.
constexpr int DeletedListsKept = 5;

} // namespace

bool SqliteStateStore::ensureDeletedLists()
{
    return run(Schema::DeletedLists, {}, Access::Write);
}

qint64 SqliteStateStore::keepDeletedList(const QStringList &records)
{
    if (!ensureDeletedLists())
        return 0;
    qint64 id = 0;
    if (!run("SELECT coalesce(max(list), 0) + 1 FROM deleted_lists", {}, Access::Read,
            [&](sqlite3_stmt *stmt) { id = sqlite3_column_int64(stmt, 0); }))
        return 0;
    // One statement for every record: a long list is copied in one pass.
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db,
            "INSERT INTO deleted_lists(list, deleted, number, record)"
            " VALUES(?1, unixepoch(), ?2, ?3)",
            -1, &stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(stmt);
        breakUnit(QStringLiteral("cannot keep a copy of the saved notes"));
        return 0;
    }
    bool ok = true;
    for (qsizetype i = 0; ok && i < records.size(); ++i) {
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_bind_int64(stmt, 2, i + 1);
        bindText(stmt, 3, records.at(i));
        ok = step(stmt, Access::Write) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (!ok) {
        breakUnit(QStringLiteral("cannot keep a copy of the saved notes"));
        return 0;
    }
    if (!run("DELETE FROM deleted_lists WHERE list NOT IN"
             " (SELECT DISTINCT list FROM deleted_lists ORDER BY list DESC LIMIT ?1)",
            { DeletedListsKept }, Access::Write))
        return 0;
    return id;
}

QStringList SqliteStateStore::deletedList(qint64 id)
{
    QStringList records;
    if (ensureDeletedLists())
        run("SELECT record FROM deleted_lists WHERE list = ?1 ORDER BY number", { id },
            Access::Read, [&](sqlite3_stmt *stmt) { records << columnValue(stmt, 0).toString(); });
    return records;
}

bool SqliteStateStore::dropDeletedList(qint64 id)
{
    return ensureDeletedLists()
        && run("DELETE FROM deleted_lists WHERE list = ?1", { id }, Access::Write);
}

// A damaged store. A note that finds its store damaged sets it aside and puts a new one in its
// place (see StoreRescue); the other notes move over to the new one at their next unit.

void SqliteStateStore::noteDamage(int rc)
{
    if ((rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB)
        return;
    const bool first = !m_damaged;
    m_damaged = true;
    if (first && m_onDamage)
        m_onDamage();
}

int SqliteStateStore::rememberFile(const QString &path, int fd)
{
    m_path = path;
    m_damaged = false;
    m_checkPending = false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return 0;
    m_fileId = { quint64(st.st_dev), quint64(st.st_ino) };
    return int(st.st_nlink);
}

bool SqliteStateStore::storeWasReplaced()
{
    int moved = 0;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    return moved != 0;
}

bool SqliteStateStore::reopen()
{
    const QString path = m_path;
    // The file left behind is another note's to keep as it is.
    closeAsIs();
    return openFile(path);
}

SqliteStateStore::Health SqliteStateStore::checkHealth(const QString &path)
{
    sqlite3 *db = nullptr;
    Health health = Health::Unknown;
    // Read and write, as every note opens the store (a reader needs the journal's index), though
    // the check only reads; closing it leaves the journal and the file as they are.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        == SQLITE_OK) {
        int persist = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The full check reads the whole store on a thread of its own and may wait longer.
        sqlite3_busy_timeout(db, SideConnectionBusyMs);
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        bool sound = true;
        while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto *line = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            if (!line || std::strcmp(line, "ok") != 0) {
                sound = false;
                qCWarning(lcStore, "the notes store check says: %s", line ? line : "");
            }
        }
        sqlite3_finalize(stmt);
        const int primary = rc & 0xff;
        if (!sound || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
            health = Health::Damaged;
        else if (rc == SQLITE_DONE)
            health = Health::Sound;
    }
    sqlite3_close_v2(db);
    return health;
}

// The marks of notes to open again at the next login, in a table made with the first mark.
bool SqliteStateStore::hasLoginMarks()
{
    return hasTable("login_notes");
}

// Tables made by earlier versions mark saved notes only (Schema::LoginNotesOwnerColumns).
bool SqliteStateStore::loginMarksHaveOwners()
{
    bool found = false;
    run("SELECT 1 FROM pragma_table_info('login_notes') WHERE name = 'boot'", {}, Access::Read,
        [&](sqlite3_stmt *) { found = true; });
    return found;
}

bool SqliteStateStore::ensureLoginMarks()
{
    return run(Schema::LoginNotes, {}, Access::Write) && addLoginOwnersIfMissing();
}

bool SqliteStateStore::addLoginOwnersIfMissing()
{
    if (loginMarksHaveOwners())
        return true;
    for (const char *sql : Schema::LoginNotesOwnerColumns) {
        if (!run(sql, {}, Access::Write))
            return false;
    }
    return true;
}

// The schema's version. A store of an earlier version is brought up to this one in one unit.
// Should another program hold the store just then, the store is opened as it is and waits its
// turn like everything else: the first unit that gets to write upgrades it before its own work.
// Until then a table this version makes may be missing, and reading one reads nothing. A store
// of a later version is used as it is.
int SqliteStateStore::userVersion()
{
    int version = 0;
    run("PRAGMA user_version", {}, Access::Read,
        [&](sqlite3_stmt *stmt) { version = sqlite3_column_int(stmt, 0); });
    return version;
}

bool SqliteStateStore::upgradeSchema()
{
    if (userVersion() >= Schema::Version)
        return true;
    m_busy = false;
    if (!exec("BEGIN IMMEDIATE")) {
        if (!m_busy)
            return false;
        m_busy = false;
        m_upgradePending = true;
        return true;
    }
    m_inUnit = true;
    m_unitBroken = false;
    const bool upgraded = upgradeInUnit() && !m_unitBroken;
    m_inUnit = false;
    m_unitBroken = false;
    if (upgraded && exec("COMMIT"))
        return true;
    if (!sqlite3_get_autocommit(m_db)) {
        const QString error = m_lastError;
        exec("ROLLBACK");
        m_lastError = error;
    }
    return false;
}

bool SqliteStateStore::upgradeInUnit()
{
    // Another program may have brought it up to date meanwhile.
    if (userVersion() >= Schema::Version)
        return true;
    // From 0: the tables every store has, and the owner columns of an older login_notes table.
    for (const char *sql : Schema::EveryStore) {
        if (!run(sql, {}, Access::Write))
            return false;
    }
    return (!hasLoginMarks() || addLoginOwnersIfMissing())
        && run(
            QStringLiteral("PRAGMA user_version = %1").arg(Schema::Version).toLatin1().constData(),
            {}, Access::Write);
}

bool SqliteStateStore::hasTable(const char *name)
{
    bool found = false;
    run("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1",
        { QString::fromLatin1(name) }, Access::Read, [&](sqlite3_stmt *) { found = true; });
    return found;
}

bool SqliteStateStore::putLoginMark(qint16 number, const QString &record)
{
    return ensureLoginMarks()
        && run("INSERT INTO login_notes(number, record) VALUES(?1, ?2)", { number, record },
            Access::Write);
}

bool SqliteStateStore::markOpenNote(const DraftOwner &owner)
{
    // A note marked at an earlier save keeps its mark, and its place among the marks.
    return ensureLoginMarks()
        && run("INSERT INTO login_notes(number, pid, started, boot) SELECT 0, ?1, ?2, ?3"
               " WHERE NOT EXISTS (SELECT 1 FROM login_notes"
               " WHERE pid = ?1 AND started = ?2 AND boot = ?3)",
            { owner.pid, owner.started, owner.boot }, Access::Write);
}

bool SqliteStateStore::settleLoginMark(
    const DraftOwner &owner, qint16 number, const QString &record)
{
    if (!hasLoginMarks() || !loginMarksHaveOwners())
        return true;
    if (number == 0)
        return run("DELETE FROM login_notes WHERE pid = ?1 AND started = ?2 AND boot = ?3",
            { owner.pid, owner.started, owner.boot }, Access::Write);
    return run("UPDATE login_notes SET number = ?4, record = ?5, pid = NULL, started = NULL,"
               " boot = NULL WHERE pid = ?1 AND started = ?2 AND boot = ?3",
        { owner.pid, owner.started, owner.boot, number, record }, Access::Write);
}

QList<LoginMark> SqliteStateStore::loginMarks()
{
    QList<LoginMark> marks;
    if (!hasLoginMarks())
        return marks;
    const char *sql = loginMarksHaveOwners()
        ? "SELECT id, number, record, pid, started, boot FROM login_notes ORDER BY id"
        : "SELECT id, number, record FROM login_notes ORDER BY id";
    run(sql, {}, Access::Read, [&](sqlite3_stmt *stmt) {
        const qint64 number = sqlite3_column_int64(stmt, 1);
        // A number no list can hold finds nothing, rather than a record it was never.
        const qint16 n = number >= 1 && number <= std::numeric_limits<qint16>::max()
            ? qint16(number)
            : qint16(0);
        LoginMark mark { sqlite3_column_int64(stmt, 0), n, columnValue(stmt, 2).toString(), {} };
        if (sqlite3_column_count(stmt) > 3 && sqlite3_column_type(stmt, 3) != SQLITE_NULL)
            mark.owner = { sqlite3_column_int64(stmt, 3), sqlite3_column_int64(stmt, 4),
                columnValue(stmt, 5).toString() };
        marks.append(mark);
    });
    return marks;
}

bool SqliteStateStore::removeLoginMark(qint64 id)
{
    if (!hasLoginMarks())
        return true;
    return run("DELETE FROM login_notes WHERE id = ?1", { id }, Access::Write);
}
