#include "DesktopSettingsService.h"

#include "Captions.h"
#include "WavePlayer.h"

DesktopSettingsService::DesktopSettingsService(const QStringList &preferenceKeys)
    : m_preferenceKeys(preferenceKeys.begin(), preferenceKeys.end())
{
}

DesktopSettingsService::~DesktopSettingsService() = default;

bool DesktopSettingsService::open()
{
    return stateResult(m_state.open());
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

bool DesktopSettingsService::putLoginMark(qint16 number, const QString &record)
{
    return stateResult(m_state.putLoginMark(number, record));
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
