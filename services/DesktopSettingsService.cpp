// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopSettingsService.h"

#include "Captions.h"
#include "ServicesLog.h"
#include "WavePlayer.h"

// Connects the settings interface to its working parts: values come from the preferences files,
// sounds go to one lazily made player, and captions go to the built-in table.
DesktopSettingsService::DesktopSettingsService() = default;

// Defined here, where WavePlayer is a complete type, because the unique_ptr member must be able to
// delete it.
DesktopSettingsService::~DesktopSettingsService() = default;

QVariant DesktopSettingsService::GetValue(
    const QString &, const QString &section, const SettingsKey &key, const QVariant &defaultValue)
{
    return m_preferences.value(section, key.storedKey(), defaultValue);
}

bool DesktopSettingsService::SaveValue(
    const QString &, const QString &, const SettingsKey &key, const QVariant &)
{
    qCWarning(lcServices, "%s is a preference and is never written", qPrintable(key.storedKey()));
    return false;
}

WavePlayer &DesktopSettingsService::player()
{
    // Holding, releasing and playing all come through here, so a hold made before the first sound
    // acts on the same player that is later asked to play.
    if (!m_player)
        m_player = std::make_unique<WavePlayer>(WavePlayer::defaultHelperPath());
    return *m_player;
}

void DesktopSettingsService::PlayWave(const QString &path)
{
    player().play(path);
}

void DesktopSettingsService::holdSounds()
{
    player().hold();
}

void DesktopSettingsService::releaseSounds()
{
    player().release();
}

void DesktopSettingsService::ApplyCaptions(QWidget *form)
{
    Captions::apply(form);
}
