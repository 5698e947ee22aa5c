#pragma once

#include "services/Captions.h"
#include "services/SettingsService.h"

#include <QHash>
#include <QStringList>

// An in-memory settings store that also records the sounds it was asked to play.
class FakeSettingsService : public SettingsService
{
public:
    QVariant GetValue(const QString &app, const QString &section, const SettingsKey &key,
                      const QVariant &defaultValue = QVariant()) override
    {
        reads << key.storedKey();
        return values.value(address(app, section, key), defaultValue);
    }
    bool SaveValue(const QString &app, const QString &section, const SettingsKey &key,
                   const QVariant &value) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        writes << key.storedKey();
        values.insert(address(app, section, key), value);
        return true;
    }
    void PlayWave(const QString &path) override { played << path; }
    void ApplyCaptions(QWidget *form) override { Captions::apply(form); }
    bool RunUnit(const std::function<bool()> &work, Durability = Durability::Synced) override
    {
        const auto saved = values;
        if (failWrites)
            error = QStringLiteral("disk full");
        if (failWrites || !work()) {
            values = saved;
            return false;
        }
        return true;
    }
    bool RunReadUnit(const std::function<bool()> &work) override { return work(); }
    QString lastError() const override { return error; }

    // Seeding and inspecting, by key as the store names it ("Color", "1", ...).
    void set(const SettingsKey &key, const QVariant &value)
    {
        values.insert(address(QStringLiteral("Ventrask"), QStringLiteral("Plinnet"), key), value);
    }
    QVariant get(const SettingsKey &key) const
    {
        return values.value(address(QStringLiteral("Ventrask"), QStringLiteral("Plinnet"), key));
    }

    QHash<QString, QVariant> values;
    QStringList reads;
    QStringList writes;
    QStringList played;
    bool failWrites = false;
    QString error;

private:
    static QString address(const QString &app, const QString &section, const SettingsKey &key)
    {
        return app + QLatin1Char('/') + section + QLatin1Char('/')
                + (key.isNumber() ? QStringLiteral("#") : QString()) + key.storedKey();
    }
};
