// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteStateStore.h"

// Ties the store's parts to one connection and passes each call on to the part that does it.
// Opening runs in a fixed order: check the file, connect, configure, upgrade the schema, attach
// the fold-back, prepare the settings statements. A failure after the file check closes the
// connection again. The parts share m_db and m_health, and two callbacks on the connection tell
// m_foldBack of coming steps and m_health of result codes.
SqliteStateStore::SqliteStateStore()
    : m_paths(m_db, m_health)
    , m_foldBack(m_db, m_health)
    , m_loginMarks(m_db)
    , m_schema(m_db, m_loginMarks)
    , m_units(m_db, m_paths, m_foldBack, m_schema, [this] { return reopen(); })
    , m_settings(m_db)
    , m_drafts(m_db, m_foldBack, m_schema)
    , m_deletedLists(m_db)
    , m_syncSeen(m_db)
{
    m_db.setBeforeStep([this](Access access) { m_foldBack.beforeStep(access); });
    m_db.setResultWatch([this](int rc) { m_health.note(rc); });
}

SqliteStateStore::~SqliteStateStore()
{
    close();
}

QString SqliteStateStore::defaultPath()
{
    return StorePaths::defaultPath();
}

QString SqliteStateStore::resolvePath(const QString &path)
{
    return StorePaths::resolvePath(path);
}

// Opening and closing.

bool SqliteStateStore::open(const QString &path)
{
    // storeFile() is asked only once findStore() has succeeded.
    return m_paths.findStore(path) && openFile(m_paths.storeFile());
}

bool SqliteStateStore::openAgain()
{
    return openFile(m_paths.storeFile());
}

bool SqliteStateStore::openFile(const QString &path)
{
    // What an earlier open left waiting must not carry over to this file.
    m_schema.forget();
    m_foldBack.forgetCheckPending();
    if (!m_paths.checkFile(path))
        return false;
    if (!m_paths.connect(path)) {
        close();
        return false;
    }
    if (!m_paths.configure(m_units.busyTimeout()) || !m_schema.atOpen()) {
        // The error is taken before close() and set again after it, so nothing done while closing
        // can replace the reason reported.
        const QString error = m_db.lastError();
        close();
        m_db.setLastError(QStringLiteral("cannot use the notes store %1 (%2)").arg(path, error));
        return false;
    }
    m_foldBack.attach();
    // SQLite can only compile these statements against an existing settings table, so they come
    // after atOpen(), which can create it.
    if (!m_settings.prepare()) {
        // prepare() does not go through run() or step(), so the result watch never saw this code.
        // It must be read while the connection is still open.
        m_health.note(m_db.errorCode());
        m_db.fail(QStringLiteral("cannot prepare the notes store %1").arg(path));
        close();
        return false;
    }
    // A connection that closed while a reader kept it from folding the journal back left that
    // to the next one.
    m_foldBack.opened();
    return true;
}

void SqliteStateStore::close()
{
    // Statements go first and the connection last: the fold-back in between still needs it open.
    m_settings.finalize();
    m_foldBack.closing(m_units.busyTimeout());
    m_schema.forget();
    m_db.close();
}

void SqliteStateStore::closeWaitingForFoldBack(
    int waitMs, const std::function<void()> &beforeWaiting)
{
    // The wait needs the open connection, so it comes before close().
    m_foldBack.foldBackWaiting(waitMs, beforeWaiting, m_units.busyTimeout());
    close();
}

void SqliteStateStore::closeAsIs()
{
    // Set before close(), because m_foldBack shares m_health and does its closing work there. The
    // mark does not prove corruption: reopen() sets it too, for a file it merely leaves behind.
    m_health.setDamaged(true);
    close();
}

// Given to m_units as its callback. All of openFile() runs again, since the prepared settings
// statements and a waiting upgrade belong to the old connection.
bool SqliteStateStore::reopen()
{
    const QString path = m_paths.path();
    // The file left behind is another note's to keep as it is.
    closeAsIs();
    return openFile(path);
}

// Units, and the fold-back of the journal.

bool SqliteStateStore::runUnit(const std::function<bool()> &work, Durability durability)
{
    return m_units.runWriting(work, durability);
}

bool SqliteStateStore::runReadUnit(const std::function<bool()> &work)
{
    return m_units.runReading(work);
}

void SqliteStateStore::setBusyTimeout(int ms)
{
    // Kept in m_units, where opening and closing read it back.
    m_units.setBusyTimeout(ms);
}

void SqliteStateStore::holdCheckpoints()
{
    m_foldBack.hold();
}

void SqliteStateStore::releaseCheckpoints()
{
    m_foldBack.release();
}

void SqliteStateStore::setCheckPending(bool pending)
{
    m_foldBack.setCheckPending(pending);
}

void SqliteStateStore::setCheckpointPauses(int firstMs, int longestMs)
{
    m_foldBack.setPauses(firstMs, longestMs);
}

SqliteStateStore::Health SqliteStateStore::checkHealth(const QString &path)
{
    // Works from the path alone, not from m_db, so this store need not be open.
    return StoreHealth::readWhole(path);
}

// The tables.

QVariant SqliteStateStore::readValue(const SettingsKey &key, const QVariant &defaultValue)
{
    // The default also comes back when the store is closed or its unit broken, so it does not
    // prove that the key is missing.
    return m_settings.read(key, defaultValue);
}

bool SqliteStateStore::writeValue(const SettingsKey &key, const QVariant &value)
{
    return m_settings.write(key, value);
}

bool SqliteStateStore::putDraft(const DraftOwner &owner, const QString &record)
{
    return m_drafts.put(owner, record);
}

QVariant SqliteStateStore::readDraft(const DraftOwner &owner)
{
    return m_drafts.read(owner);
}

bool SqliteStateStore::removeDraft(const DraftOwner &owner)
{
    return m_drafts.remove(owner);
}

QList<DraftOwner> SqliteStateStore::draftOwners()
{
    return m_drafts.owners();
}

qint64 SqliteStateStore::keepDeletedList(const QStringList &records)
{
    return m_deletedLists.keep(records);
}

QStringList SqliteStateStore::deletedList(qint64 id)
{
    return m_deletedLists.list(id);
}

bool SqliteStateStore::dropDeletedList(qint64 id)
{
    return m_deletedLists.drop(id);
}

QList<SeenFile> SqliteStateStore::seenFiles()
{
    return m_syncSeen.files();
}

bool SqliteStateStore::putSeenFile(const SeenFile &file)
{
    return m_syncSeen.put(file);
}

bool SqliteStateStore::removeSeenFile(const QString &name)
{
    return m_syncSeen.remove(name);
}

bool SqliteStateStore::clearSeenFiles()
{
    return m_syncSeen.clear();
}

bool SqliteStateStore::putLoginMark(qint16 number, const QString &record)
{
    return m_loginMarks.put(number, record);
}

bool SqliteStateStore::markOpenNote(const DraftOwner &owner)
{
    // m_schema holds this same table object, and its upgrade adds the owner columns to an older
    // table.
    return m_loginMarks.markOpen(owner);
}

bool SqliteStateStore::settleLoginMark(
    const DraftOwner &owner, qint16 number, const QString &record)
{
    return m_loginMarks.settle(owner, number, record);
}

QList<LoginMark> SqliteStateStore::loginMarks()
{
    return m_loginMarks.marks();
}

bool SqliteStateStore::removeLoginMark(qint64 id)
{
    return m_loginMarks.remove(id);
}
