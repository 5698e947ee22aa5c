// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/Captions.h"
#include "services/SettingsService.h"

#include <QHash>
#include <QStringList>

// The settings service in memory: a seedable map of preferences that also records the keys read
// and the sounds played.
class FakeSettingsService : public SettingsService
{
public:
    QVariant GetValue(const QString &, const QString &, const SettingsKey &key,
        const QVariant &defaultValue = QVariant()) override
    {
        reads << key.storedKey();
        return values.value(key.storedKey(), defaultValue);
    }
    // Like the real one, it never writes a preference.
    bool SaveValue(const QString &, const QString &, const SettingsKey &, const QVariant &) override
    {
        return false;
    }
    void PlayWave(const QString &path) override { played << path; }
    void ApplyCaptions(QWidget *form) override { Captions::apply(form); }

    // Seeding, by key name ("Playsound", ...).
    void set(const QString &key, const QVariant &value) { values.insert(key, value); }

    QHash<QString, QVariant> values;
    QStringList reads;
    QStringList played;
};
