// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorePaths.h"

#include "DamagedCopy.h"
#include "Sqlite.h"
#include "StoreFiles.h"
#include "StoreHealth.h"
#include "StoreLog.h"
#include "services/ProgramName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString dataHome()
{
    const QByteArray env = qgetenv("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(env)))
        return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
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

StorePaths::StorePaths(Sqlite::Connection &db, StoreHealth &health)
    : m_db(db)
    , m_health(health)
{
}

QString StorePaths::defaultPath()
{
    return dataHome() + QLatin1Char('/') + QLatin1String(ProgramName::Vendor)
        + QStringLiteral("/notes.sqlite");
}

QString StorePaths::resolvePath(const QString &path)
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

bool StorePaths::findStore(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();

    // The notes are private: the folder and the file are the user's alone, from the start.
    if (!QDir().mkpath(folder))
        return m_db.fail(QStringLiteral("cannot create the folder %1").arg(folder));
    const int dir
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fchmod(dir, 0700);
        ::close(dir);
    }
    m_storeFile = resolvePath(path);
    return true;
}

bool StorePaths::checkFile(const QString &path)
{
    m_path = path;
    m_fileId = {};
    m_health.setDamaged(false);
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return m_db.fail(errno == ELOOP
                ? isALink(path)
                : QStringLiteral("cannot open %1: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, 0600);
    const bool secondName = rememberFile(fd) > 1;
    ::close(fd);
    // A second name of the store's file is a damaged copy that a rescue set aside without
    // putting the new store in place yet: it was cut off, or is still at work. Opening the file
    // could fold its journal into the copy; instead the rescue is done again from the copy (or
    // waited for).
    if (secondName && !DamagedCopy::keptCopyOf(path, m_fileId).isEmpty()) {
        m_health.setDamaged(true);
        return m_db.fail(
            QStringLiteral("the notes store %1 was set aside by a rescue that has not finished")
                .arg(path));
    }
    const QString refused = makeJournalPrivate(path);
    if (!refused.isEmpty())
        return m_db.fail(refused);
    return true;
}

bool StorePaths::connect(const QString &path)
{
    if (!m_db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX))
        return m_db.failToOpen(QStringLiteral("cannot open the notes store %1").arg(path));
    return true;
}

int StorePaths::rememberFile(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return 0;
    m_fileId = { quint64(st.st_dev), quint64(st.st_ino) };
    return int(st.st_nlink);
}

bool StorePaths::configure(int busyTimeoutMs)
{
    m_db.setBusyTimeout(busyTimeoutMs);
    // Keeping the journal file between runs spares every start creating and syncing a new one.
    m_db.keepJournal();
    // Large pages suit records of a few kilobytes; this only takes effect on a new store.
    return m_db.exec("PRAGMA page_size = 16384") && m_db.exec("PRAGMA journal_mode = WAL")
        && m_db.exec("PRAGMA journal_size_limit = 1048576")
        && m_db.exec("PRAGMA synchronous = FULL");
}

bool StorePaths::wasReplaced() const
{
    return m_db.fileReplaced();
}
