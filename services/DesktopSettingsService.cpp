#include "DesktopSettingsService.h"

#include "Captions.h"
#include "StoreRescue.h"
#include "WavePlayer.h"

#include <QDateTime>
#include <QFile>
#include <QObject>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

DesktopSettingsService::DesktopSettingsService(const QStringList &preferenceKeys)
    : m_preferenceKeys(preferenceKeys.begin(), preferenceKeys.end())
{
}

DesktopSettingsService::~DesktopSettingsService() = default;

bool DesktopSettingsService::open()
{
    // The store's name is resolved once, at the first open: from then on the note keeps to that
    // file and its folder, where a rescue also puts the new store.
    if (m_storeFile.isEmpty()) {
        const bool opened = m_state.open();
        m_storeFile = m_state.path();
        return stateResult(opened);
    }
    return stateResult(m_state.openFile(m_storeFile));
}

void DesktopSettingsService::close()
{
    m_state.close();
}

bool DesktopSettingsService::isPreference(const SettingsKey &key) const
{
    return !key.isNumber() && m_preferenceKeys.contains(key.name());
}

bool DesktopSettingsService::stateResult(bool ok)
{
    if (!ok)
        m_lastError = m_state.lastError();
    return ok;
}

QVariant DesktopSettingsService::GetValue(const QString &app, const QString &section,
    const SettingsKey &key, const QVariant &defaultValue)
{
    if (isPreference(key))
        return m_preferences.value(section, key.name(), defaultValue);
    return m_state.get(app, section, key.storedKey(), defaultValue);
}

bool DesktopSettingsService::SaveValue(
    const QString &app, const QString &section, const SettingsKey &key, const QVariant &value)
{
    if (isPreference(key)) {
        m_lastError = QStringLiteral("%1 is a preference and is never written").arg(key.name());
        return false;
    }
    return stateResult(m_state.put(app, section, key.storedKey(), value));
}

bool DesktopSettingsService::RunUnit(const std::function<bool()> &work, Durability durability)
{
    return stateResult(m_state.runUnit(work, durability));
}

bool DesktopSettingsService::RunReadUnit(const std::function<bool()> &work)
{
    return stateResult(m_state.runReadUnit(work));
}

bool DesktopSettingsService::putDraft(const DraftOwner &owner, const QString &record)
{
    return stateResult(m_state.putDraft(owner, record));
}

QVariant DesktopSettingsService::readDraft(const DraftOwner &owner)
{
    return m_state.readDraft(owner);
}

bool DesktopSettingsService::removeDraft(const DraftOwner &owner)
{
    return stateResult(m_state.removeDraft(owner));
}

QList<DraftOwner> DesktopSettingsService::draftOwners()
{
    return m_state.draftOwners();
}

qint64 DesktopSettingsService::keepDeletedList(const QStringList &records)
{
    const qint64 id = m_state.keepDeletedList(records);
    stateResult(id != 0);
    return id;
}

QStringList DesktopSettingsService::deletedList(qint64 id)
{
    return m_state.deletedList(id);
}

bool DesktopSettingsService::dropDeletedList(qint64 id)
{
    return stateResult(m_state.dropDeletedList(id));
}

bool DesktopSettingsService::putLoginMark(qint16 number, const QString &record)
{
    return stateResult(m_state.putLoginMark(number, record));
}

bool DesktopSettingsService::markOpenNote(const DraftOwner &owner)
{
    return stateResult(m_state.markOpenNote(owner));
}

bool DesktopSettingsService::settleLoginMark(
    const DraftOwner &owner, qint16 number, const QString &record)
{
    return stateResult(m_state.settleLoginMark(owner, number, record));
}

QList<LoginMark> DesktopSettingsService::loginMarks()
{
    return m_state.loginMarks();
}

bool DesktopSettingsService::removeLoginMark(qint64 id)
{
    return stateResult(m_state.removeLoginMark(id));
}

WavePlayer &DesktopSettingsService::player()
{
    if (!m_player)
        m_player = std::make_unique<WavePlayer>(WavePlayer::defaultHelperPath());
    return *m_player;
}

void DesktopSettingsService::PlayWave(const QString &path)
{
    player().play(path);
}

void DesktopSettingsService::holdBackgroundWork()
{
    m_state.holdCheckpoints();
    player().hold();
}

void DesktopSettingsService::releaseBackgroundWork()
{
    player().release();
    m_state.releaseCheckpoints();
}

void DesktopSettingsService::ApplyCaptions(QWidget *form)
{
    Captions::apply(form);
}

// A damaged store.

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
        std::fprintf(stderr, "plinnet: cannot write %s\n", name.constData());
    ::close(fd);
}

} // namespace

DesktopSettingsService::Rescue DesktopSettingsService::rescueDamagedStore(
    const std::function<int(SettingsService &)> &mend)
{
    Rescue r;
    const QString path = m_state.path();
    StoreRescue rescue(path, m_state.fileId());
    // Damage that only the full check finds leaves the store unmarked; closing it as usual would
    // fold the journal into the file about to be kept as it is.
    m_state.closeAsIs();
    if (rescue.begin()) {
        const bool salvaged
            = rescue.salvage(QDateTime::currentDateTime(), [](const QString &newStore) {
                  SqliteStateStore fresh;
                  return fresh.openFile(newStore);
              });
        r.damagedCopy = rescue.damagedCopy();
        // The new store is put in order while only this note knows of it.
        if (salvaged && m_state.openFile(rescue.newStore())) {
            r.notes = mend(*this);
            m_state.close();
        }
        if (!salvaged || r.notes < 0 || !rescue.finish()) {
            r.error = rescue.error().isEmpty() ? m_lastError : rescue.error();
            r.notes = 0;
            m_lastError = QStringLiteral("the notes store %1 is damaged, and a new one could "
                                         "not be made (%2)")
                              .arg(path, r.error);
            return r;
        }
        r.rescued = true;
        std::fprintf(stderr,
            "plinnet: the notes store was damaged; it is kept as %s, and %d rows were read "
            "back from it\n",
            qPrintable(r.damagedCopy), rescue.rowsSalvaged());
    } else if (!rescue.error().isEmpty()) {
        m_lastError = rescue.error();
        return r;
    }
    r.open = open();
    return r;
}

void DesktopSettingsService::checkStoreLater(std::function<void()> onDamaged)
{
    m_onDamaged = std::move(onDamaged);
    if (!m_checkContext)
        m_checkContext = std::make_unique<QObject>();
    QObject *context = m_checkContext.get();
    // Each finding names the file it was made on: once that file has been set aside, a finding
    // that comes late must not set aside the new store too.
    const auto found = [this, context](std::pair<quint64, quint64> file) {
        QMetaObject::invokeMethod(
            context,
            [this, file] {
                if (file == m_state.fileId() && m_state.isOpen() && m_onDamaged)
                    m_onDamaged();
            },
            Qt::QueuedConnection);
    };
    m_state.setDamageHandler([this, found] { found(m_state.fileId()); });
    if (m_state.isDamaged()) {
        found(m_state.fileId());
        return;
    }
    // The time of the last check that found the store sound is the time of this file.
    const QString path = m_state.path();
    const QString stamp = path + QStringLiteral(".checked");
    if (checkedSecsAgo(stamp) < CheckEverySecs)
        return;
    // Until the check has found the store sound, what is saved stays in the journal: a damaged
    // file is kept aside as it was.
    m_state.setCheckPending(true);
    const auto checked = [this, context, file = m_state.fileId()] {
        QMetaObject::invokeMethod(
            context,
            [this, file] {
                if (file == m_state.fileId())
                    m_state.setCheckPending(false);
            },
            Qt::QueuedConnection);
    };
    std::thread([path, stamp, found, checked, file = m_state.fileId()] {
        const auto health = SqliteStateStore::checkHealth(path);
        if (health != SqliteStateStore::Health::Damaged)
            checked();
        if (health == SqliteStateStore::Health::Sound)
            stampChecked(stamp);
        else if (health == SqliteStateStore::Health::Damaged)
            found(file);
    }).detach();
}
