// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreReplacement.h"

#include "DamagedCopy.h"
#include "HelperSalvage.h"
#include "StoreFiles.h"
#include "StoreHealth.h"
#include "TableSalvage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

bool exists(const QString &path)
{
    struct stat st
    {
    };
    return ::lstat(local(path).constData(), &st) == 0;
}

StoreReplacement::CutHook cutHook = nullptr;

// A named step of the rescue, where a test may cut it off.
void cut(const char *step)
{
    if (cutHook)
        cutHook(step);
}

// The file and its journal (and a rollback journal, which a new store may have for a moment).
void removeWithJournal(const QString &file)
{
    if (file.isEmpty())
        return;
    ::unlink(local(file).constData());
    for (const char *suffix : StoreFiles::AnyJournal)
        ::unlink(local(file + QLatin1String(suffix)).constData());
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies what is left to read of in into a new file that only the user can read. A name already
// there, a link included, is never written through.
bool copyInto(int in, const QString &to)
{
    const int out
        = ::open(local(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    bool ok = true;
    bool begun = false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, buffer, n)) {
            ok = false;
            break;
        }
        if (!begun) {
            begun = true;
            cut("scratch-begun");
        }
    }
    return ::close(out) == 0 && ok;
}

} // namespace

void StoreReplacement::setCutHook(CutHook hook)
{
    cutHook = hook;
}

StoreReplacement::StoreReplacement(const QString &path, std::pair<quint64, quint64> damaged)
    : m_path(path)
    , m_damaged(damaged)
{
}

StoreReplacement::~StoreReplacement()
{
    removeWithJournal(m_scratch);
    if (!m_finished)
        removeWithJournal(m_newStore);
    // Closing it neither folds the journal into the damaged file nor touches the new store's.
    m_guard.close();
    if (m_damagedRead >= 0)
        ::close(m_damagedRead);
    if (m_lock >= 0)
        ::close(m_lock);
}

bool StoreReplacement::failWith(const QString &what)
{
    m_error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool StoreReplacement::begin()
{
    // The store's folder is the lock: no file of its own is left behind.
    const QString folder = QFileInfo(m_path).absolutePath();
    m_lock = ::open(local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0)
        return failWith(QStringLiteral("cannot open %1").arg(folder));
    while (::flock(m_lock, LOCK_EX) != 0) {
        if (errno != EINTR)
            return failWith(QStringLiteral("cannot lock %1").arg(folder));
    }
    cut("locked");
    removeLeftovers();
    struct stat st
    {
    };
    if (::lstat(local(m_path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (std::pair<quint64, quint64>(st.st_dev, st.st_ino) != m_damaged)
        return false;
    keepWritersOut();
    cut("guarded");
    return true;
}

void StoreReplacement::removeLeftovers() const
{
    // A rescue keeps the lock for as long as its scratch copy and its unfinished new store exist,
    // so any found while holding it are those of a rescue that was cut off (with the files the
    // recovery helper makes beside the new store).
    const QFileInfo store(m_path);
    QStringList journals;
    for (const char *suffix : StoreFiles::AnyJournal)
        journals << QRegularExpression::escape(QLatin1String(suffix));
    const QRegularExpression leftover(
        QStringLiteral("^%1\\.(new|salvage)-\\d+(\\.recovered(-input)?)?(%2)?$")
            .arg(QRegularExpression::escape(store.fileName()), journals.join(QLatin1Char('|'))));
    for (const QString &name :
        DamagedCopy::namesStartingWith(store.absolutePath(), store.fileName())) {
        if (leftover.match(name).hasMatch())
            ::unlink(local(store.absolutePath() + QLatin1Char('/') + name).constData());
    }
}

void StoreReplacement::keepWritersOut()
{
    // Other notes may still be writing to a store that reads but fails its check. While this
    // connection holds the write lock they wait, and once the new store is in place they move
    // over to it; nothing they save lands in the damaged file after it was set aside. A file
    // that is no database at all takes no lock, and nobody can write to it either.
    if (!m_guard.openAside(m_path, SQLITE_OPEN_READWRITE, StoreHealth::SideConnectionBusyMs))
        return;
    m_guard.execQuietly(QStringLiteral("BEGIN IMMEDIATE"));
}

bool StoreReplacement::setAside(const QDateTime &now)
{
    // A rescue that was cut off has kept the file already, and perhaps its journal: the same
    // file is never kept twice.
    m_damagedCopy = DamagedCopy::keptCopyOf(m_path, m_damaged);
    if (m_damagedCopy.isEmpty() && !linkFreeName(now))
        return false;
    cut("copy-linked");
    for (const char *suffix : StoreFiles::Journal) {
        const QString kept = m_damagedCopy + QLatin1String(suffix);
        // Taken along by a rescue that was cut off: the store's own may be gone since, or new.
        if (exists(kept))
            continue;
        const QByteArray from = local(m_path + QLatin1String(suffix));
        if (::link(from.constData(), local(kept).constData()) != 0 && errno != ENOENT)
            return failWith(QStringLiteral("cannot keep %1%2").arg(m_path, QLatin1String(suffix)));
        cut(std::strcmp(suffix, StoreFiles::Wal) == 0 ? "wal-linked" : "shm-linked");
    }
    return true;
}

bool StoreReplacement::linkFreeName(const QDateTime &now)
{
    // A new name every time: a damaged copy kept earlier is never overwritten.
    const QString base = m_path + QLatin1String(DamagedCopy::Infix)
        + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        if (std::any_of(std::begin(StoreFiles::Journal), std::end(StoreFiles::Journal),
                [&](const char *suffix) { return exists(name + QLatin1String(suffix)); }))
            continue;
        // A second name for the same file: its bytes stay exactly as they were.
        if (::link(local(m_path).constData(), local(name).constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return failWith(QStringLiteral("cannot keep %1 as %2").arg(m_path, name));
        }
        m_damagedCopy = name;
        return true;
    }
    errno = EEXIST;
    return failWith(QStringLiteral("cannot find a free name beside %1").arg(m_path));
}

bool StoreReplacement::copyToScratch()
{
    // SQLite reads from a scratch copy, never from the damaged file itself: opening a store may
    // write to it (to its journal, or when folding the journal in).
    m_damagedRead = ::open(local(m_damagedCopy).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_damagedRead < 0 || !copyInto(m_damagedRead, m_scratch))
        return false;
    const QString journal = m_damagedCopy + QLatin1String(StoreFiles::Wal);
    if (!exists(journal))
        return true;
    const int in = ::open(local(journal).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool copied = in >= 0 && copyInto(in, m_scratch + QLatin1String(StoreFiles::Wal));
    if (in >= 0)
        ::close(in);
    return copied;
}

bool StoreReplacement::salvage(
    const QDateTime &now, const std::function<bool(const QString &)> &create)
{
    if (!setAside(now))
        return false;
    // begin() has removed whatever a rescue cut off left under these names.
    const QString tag = QString::number(QCoreApplication::applicationPid());
    m_scratch = m_path + QStringLiteral(".salvage-") + tag;
    m_newStore = m_path + QStringLiteral(".new-") + tag;
    if (!copyToScratch()) {
        m_error = QStringLiteral("cannot copy %1 to read it: %2")
                      .arg(m_damagedCopy, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    cut("scratch-made");
    if (!create(m_newStore)) {
        m_error = QStringLiteral("cannot make a new store at %1").arg(m_newStore);
        return false;
    }
    cut("new-store-made");
    m_rows = copyReadableRows(m_scratch, m_newStore);
    if (m_rows < 0) {
        m_error = QStringLiteral("cannot write the new store %1").arg(m_newStore);
        return false;
    }
    cut("rows-copied");
    return true;
}

bool StoreReplacement::finish()
{
    cut("mended");
    // Nothing of the rescue is left once the new store is in place; a rescue cut off before
    // that is done again, and what it left removed, by the next.
    removeWithJournal(m_scratch);
    m_scratch.clear();
    cut("scratch-removed");
    // The damaged store's journal must not be taken for the new store's.
    for (const char *suffix : StoreFiles::Journal) {
        const QString file = m_path + QLatin1String(suffix);
        if (::unlink(local(file).constData()) != 0 && errno != ENOENT)
            return failWith(QStringLiteral("cannot remove %1").arg(file));
        cut(std::strcmp(suffix, StoreFiles::Wal) == 0 ? "wal-removed" : "shm-removed");
    }
    for (const char *suffix : StoreFiles::AnyJournal)
        ::unlink(local(m_newStore + QLatin1String(suffix)).constData());
    cut("new-journal-removed");
    if (::rename(local(m_newStore).constData(), local(m_path).constData()) != 0)
        return failWith(QStringLiteral("cannot put the new store in place of %1").arg(m_path));
    m_finished = true;
    cut("renamed");
    return true;
}

int StoreReplacement::copyReadableRows(const QString &source, const QString &dest)
{
    // SQLite's recovery extension finds the records on every page that survived, wherever the
    // damage is. Without its helper, the rows the tables' own b-trees still reach are copied.
    const int recovered = HelperSalvage::copy(HelperSalvage::defaultHelperPath(), source, dest);
    if (recovered != HelperSalvage::NotRead)
        return recovered;
    return TableSalvage::copy(source, dest);
}
