// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsKeys.h"

#include "SettingValue.h"
#include "ValueStore.h"

namespace SettingsKeys {

// Turns table rows into defaults and store keys: read() falls back on defaultValue(), and
// readInt16() builds on read(). Numbered records bypass the table and go to the store by number
// alone.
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

QVariant read(ValueStore &store, Id id)
{
    Q_ASSERT_X(!isPreference(id), setting(id).name, "a preference is read through Preferences");
    // No programDir is needed here, since every State row is Text or Number.
    return store.readValue(setting(id).name, defaultValue(id));
}

qint16 readInt16(ValueStore &store, Id id)
{
    const Setting &s = setting(id);
    Q_ASSERT(s.kind == DefaultKind::Number);
    // Two fallbacks meet: read() covers a missing value, toInt16() a stored one that is no 16-bit
    // number. Both give s.number, which must itself fit qint16.
    return SettingValue::toInt16(read(store, id), s.name, qint16(s.number));
}

bool write(ValueStore &store, Id id, const QVariant &value)
{
    Q_ASSERT_X(!isPreference(id), setting(id).name, "preferences are never written");
    return store.writeValue(setting(id).name, value);
}

QVariant readRecord(ValueStore &store, qint16 number)
{
    return store.readValue(number);
}

bool writeRecord(ValueStore &store, qint16 number, const QVariant &record)
{
    return store.writeValue(number, record);
}

} // namespace SettingsKeys
