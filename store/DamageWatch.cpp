// SPDX-License-Identifier: GPL-3.0-or-later
#include "DamageWatch.h"

#include "SqliteStateStore.h"
#include "StoreLog.h"

#include <QDateTime>
#include <QFile>
#include <QObject>

#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often the store is read through in full, at most.
constexpr qint64 CheckEverySecs = 24 * 60 * 60;

// How long ago the stamp was made; never, for anything but a file of its own (a link is not
// followed).
qint64 checkedSecsAgo(const QString &stamp)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(stamp).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::numeric_limits<qint64>::max();
    return qint64(std::time(nullptr)) - qint64(st.st_mtime);
}

// Made anew each time, and only as a new file: whatever stood under the name before, a link
// included, is removed, never written through.
void stampChecked(const QString &stamp)
{
    const QByteArray name = QFile::encodeName(stamp);
    ::unlink(name.constData());
    // Another note's check may have made it meanwhile; one stamp is as good as the other.
    const int fd
        = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray when = QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n';
    if (::write(fd, when.constData(), size_t(when.size())) != when.size())
        qCWarning(lcStore, "cannot write %s", name.constData());
    ::close(fd);
}

} // namespace

DamageWatch::DamageWatch(SqliteStateStore &store)
    : m_store(store)
    , m_context(std::make_unique<QObject>())
{
}

DamageWatch::~DamageWatch()
{
    m_store.setDamageHandler({});
    if (m_check.joinable())
        m_check.join();
}

void DamageWatch::found(std::pair<quint64, quint64> file)
{
    // Each finding names the file it was made on: once that file has been set aside, a finding
    // that comes late must not set aside the new store too.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, file] {
            if (file == m_store.fileId() && m_store.isOpen() && m_onDamaged)
                m_onDamaged();
        },
        Qt::QueuedConnection);
}

void DamageWatch::start(std::function<void()> onDamaged)
{
    m_onDamaged = std::move(onDamaged);
    m_store.setDamageHandler([this] { found(m_store.fileId()); });
    if (m_store.isDamaged()) {
        found(m_store.fileId());
        return;
    }
    // The time of the last check that found the store sound is the time of this file.
    const QString path = m_store.path();
    const QString stamp = path + QStringLiteral(".checked");
    if (checkedSecsAgo(stamp) < CheckEverySecs)
        return;
    if (m_check.joinable())
        m_check.join();
    // Until the check has found the store sound, what is saved stays in the journal: a damaged
    // file is kept aside as it was.
    m_store.setCheckPending(true);
    // The thread reads the store through a connection of its own and touches nothing of the
    // store's here: what it finds reaches this thread through the context, which outlives it.
    m_check = std::thread([this, path, stamp, file = m_store.fileId()] {
        const auto health = SqliteStateStore::checkHealth(path);
        if (health != SqliteStateStore::Health::Damaged) {
            QMetaObject::invokeMethod(
                m_context.get(),
                [this, file] {
                    if (file == m_store.fileId())
                        m_store.setCheckPending(false);
                },
                Qt::QueuedConnection);
        }
        if (health == SqliteStateStore::Health::Sound)
            stampChecked(stamp);
        else if (health == SqliteStateStore::Health::Damaged)
            found(file);
    });
}
