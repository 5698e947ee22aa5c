// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncWatch.h"

#include "note/NoteLog.h"
#include "note/NoticeLine.h"
#include "savednotes/SyncSeenStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>

#include <sys/stat.h>

namespace {

// A burst of changes (a temporary file written, then renamed into place) settles within this.
constexpr int SettleMs = 250;

// The folder as the user knows it: under the home folder, from ~.
QString shortName(const QString &folder)
{
    const QString home = QDir::homePath();
    if (folder == home)
        return QStringLiteral("~");
    if (folder.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + folder.mid(home.size());
    return folder;
}

// The folder's device and inode, 0 when it is no folder (missing).
quint64 identity(const QString &folder)
{
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return 0;
    return (quint64(info.st_dev) << 40) ^ quint64(info.st_ino);
}

} // namespace

SyncWatch::SyncWatch(QObject *parent, SyncSeenStore &store, NoticeLine *notice)
    : QObject(parent)
    , m_store(store)
    , m_notice(notice)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &SyncWatch::startStep);
}

SyncWatch::~SyncWatch()
{
    // The scan tells this object when it ends: it must end first.
    if (m_worker.joinable())
        m_worker.join();
}

bool SyncWatch::readFolder()
{
    QString folder;
    const bool read = m_store.runReadUnit([&] {
        folder = SyncFolder::folder(m_store);
        return true;
    });
    // Not read (the store failed): the folder stays as it was.
    if (read && folder != m_folder) {
        m_folder = folder;
        m_seen.clear();
        m_folderId = 0;
        delete m_watcher;
        m_watcher = nullptr;
        if (!m_told.isEmpty())
            m_notice->withdraw(m_told);
        m_told.clear();
    }
    if (m_folder.isEmpty())
        return false;
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SyncWatch::aboveChanged);
        // The directory's own events tell of files added, removed and renamed, not of a file
        // written over in place (an editor that saves so): the files are watched for that.
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &SyncWatch::changed);
        watch({});
    }
    return true;
}

void SyncWatch::shown()
{
    if (!readFolder())
        return;
    m_seen = SyncFolder::seen(m_store);
    startStep();
}

void SyncWatch::menuOpening()
{
    // The menu reads the list as it stands; this step's result shows at its next opening.
    if (readFolder())
        startStep();
}

void SyncWatch::listChanged()
{
    if (!readFolder())
        return;
    const SyncFolder::Outcome outcome = SyncFolder::run(m_store);
    m_seen = SyncFolder::seen(m_store);
    tell(outcome);
}

void SyncWatch::changed()
{
    if (m_worker.joinable())
        m_again = true;
    else if (!m_settle.isActive())
        m_settle.start();
}

void SyncWatch::startStep()
{
    if (m_folder.isEmpty())
        return;
    if (m_worker.joinable()) {
        m_again = true;
        return;
    }
    m_again = false;
    m_settle.stop();
    m_worker = std::thread([this, folder = m_folder, seen = m_seen] {
        SyncFolder::Scan scan = SyncFolder::scan(folder, seen);
        QMetaObject::invokeMethod(
            this, [this, folder, scan = std::move(scan)] { scanned(folder, scan); },
            Qt::QueuedConnection);
    });
}

void SyncWatch::scanned(const QString &folder, const SyncFolder::Scan &scan)
{
    m_worker.join();
    // The folder set again meanwhile: apply, which is told the folder scanned, changes nothing,
    // and the next step scans the new one.
    const SyncFolder::Outcome outcome = SyncFolder::apply(m_store, folder, scan);
    if (folder != m_folder) {
        if (!m_folder.isEmpty())
            changed();
        return;
    }
    if (outcome.done)
        m_seen = SyncFolder::seen(m_store);
    if (m_watcher)
        watch(scan);
    tell(outcome);
    if (m_again)
        changed();
}

void SyncWatch::tell(const SyncFolder::Outcome &outcome)
{
    if (!outcome.error.isEmpty())
        qCWarning(lcNote, "the sync folder's step %s: %s",
            outcome.done ? "could not write a file" : "could not be done",
            qPrintable(outcome.error));
    // A step that failed (the store busy) says nothing new: the next change tries again.
    if (outcome.done) {
        QString text;
        if (outcome.waiting) {
            const QString name = shortName(m_folder);
            text = QFileInfo::exists(m_folder)
                ? tr("The sync folder %1 waits: %2. No saved note is taken out until then.")
                      .arg(name, outcome.why)
                : tr("The sync folder %1 is missing: no saved note is taken out until it is back.")
                      .arg(name);
        }
        // Told once: a line the user typed away stays away until there is something new to say.
        if (text != m_told) {
            if (!m_told.isEmpty())
                m_notice->withdraw(m_told);
            m_told = text;
            if (!text.isEmpty())
                m_notice->showUntilWithdrawn(text);
        }
    }
    emit stepped(outcome);
}

void SyncWatch::watch(const SyncFolder::Scan &scan)
{
    // The folder above tells when the folder goes or comes back (its own watch follows it
    // wherever it is renamed to, and says nothing).
    QString above = QFileInfo(m_folder).absolutePath();
    while (!QFileInfo(above).isDir() && above != QFileInfo(above).absolutePath())
        above = QFileInfo(above).absolutePath();
    const quint64 folderId = identity(m_folder);
    QStringList wanted { above };
    QStringList renew; // watched, but for what may be another file by now
    if (folderId) {
        wanted << m_folder;
        if (folderId != m_folderId)
            renew << m_folder;
        for (const SyncFolder::ScannedFile &file : scan.files) {
            wanted << file.path;
            if (file.read || folderId != m_folderId)
                renew << file.path;
        }
    }
    m_above = above;
    m_folderId = folderId;
    const QSet<QString> keep(wanted.cbegin(), wanted.cend());
    const QSet<QString> fresh(renew.cbegin(), renew.cend());
    QStringList drop;
    for (const QString &path : m_watcher->directories() + m_watcher->files()) {
        if (!keep.contains(path) || fresh.contains(path))
            drop << path;
    }
    if (!drop.isEmpty())
        m_watcher->removePaths(drop);
    const QStringList have = m_watcher->directories() + m_watcher->files();
    const QSet<QString> watched(have.cbegin(), have.cend());
    QStringList add;
    for (const QString &path : wanted) {
        if (!watched.contains(path))
            add << path;
    }
    if (!add.isEmpty())
        m_watcher->addPaths(add);
}

void SyncWatch::aboveChanged(const QString &path)
{
    // Something else changed beside the folder: a step only when the folder went or came.
    if (path != m_above || !m_folderId || identity(m_folder) != m_folderId)
        changed();
}
