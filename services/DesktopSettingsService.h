// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniPreferences.h"
#include "SettingsService.h"

#include <memory>

class WavePlayer;

// The real settings service: reads the user's preferences file, plays sounds through the helper
// beside the program and applies the built-in captions. The preferences are only ever read; the
// program's own state lives in the saved-notes layer's store.
class DesktopSettingsService : public SettingsService
{
public:
    DesktopSettingsService();
    ~DesktopSettingsService() override;

    // Sounds asked for while held wait until released: the note holds them while it starts, and
    // plays them once its window is up.
    void holdSounds();
    void releaseSounds();

    QVariant GetValue(const QString &app, const QString &section, const SettingsKey &key,
        const QVariant &defaultValue = QVariant()) override;
    // Refused: the preferences file is the user's, and the program never writes it.
    bool SaveValue(const QString &app, const QString &section, const SettingsKey &key,
        const QVariant &value) override;
    void PlayWave(const QString &path) override;
    void ApplyCaptions(QWidget *form) override;

private:
    WavePlayer &player();

    IniPreferences m_preferences;
    std::unique_ptr<WavePlayer> m_player;
};
