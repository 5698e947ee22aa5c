#include "SettingsKeys.h"

#include "SettingValue.h"
#include "services/SettingsService.h"

namespace SettingsKeys {

QStringList preferenceNames()
{
    QStringList names;
    for (const Setting &s : Table) {
        if (s.home == Home::Preference)
            names << QString::fromLatin1(s.name);
    }
    return names;
}

QVariant defaultValue(Id id, const QString &programDir)
{
    const Setting &s = setting(id);
    switch (s.kind) {
    case DefaultKind::Text:
        return QString::fromLatin1(s.text);
    case DefaultKind::Number:
        return s.number;
    case DefaultKind::BesideProgram:
        Q_ASSERT_X(
            !programDir.isEmpty(), s.name, "a sound's default needs the program's directory");
        return programDir + QLatin1Char('/') + QString::fromLatin1(s.text);
    }
    return QVariant();
}

QVariant read(SettingsService &settings, Id id, const QString &programDir)
{
    return settings.GetValue(App, Section, setting(id).name, defaultValue(id, programDir));
}

qint16 readInt16(SettingsService &settings, Id id)
{
    const Setting &s = setting(id);
    Q_ASSERT(s.kind == DefaultKind::Number);
    return SettingValue::toInt16(read(settings, id), s.name, qint16(s.number));
}

bool write(SettingsService &settings, Id id, const QVariant &value)
{
    Q_ASSERT_X(setting(id).home == Home::State, setting(id).name, "preferences are never written");
    return settings.SaveValue(App, Section, setting(id).name, value);
}

QVariant readRecord(SettingsService &settings, qint16 number)
{
    return settings.GetValue(App, Section, number);
}

bool writeRecord(SettingsService &settings, qint16 number, const QVariant &record)
{
    return settings.SaveValue(App, Section, number, record);
}

} // namespace SettingsKeys
