// SPDX-License-Identifier: GPL-3.0-or-later
#include "Preferences.h"

#include "SavedNotesLog.h"
#include "SettingValue.h"
#include "SettingsKeys.h"
#include "services/SettingsService.h"

namespace K = SettingsKeys;

namespace Preferences {

namespace {

// Every accessor in this file reads through here, so a missing key gets its default from one
// place. Only the two sound accessors pass programDir, the rest leave it empty.
QVariant read(SettingsService &settings, K::Id id, const QString &programDir = QString())
{
    // Checked in debug builds only; in a release build a state key would be read from the settings
    // service without a word.
    Q_ASSERT_X(K::isPreference(id), K::setting(id).name, "state is read through the note store");
    return settings.GetValue(
        K::App, K::Section, K::setting(id).name, K::defaultValue(id, programDir));
}

// The key's default, after one line saying why the stored value was not used.
template <typename T> T ignored(K::Id id, const QVariant &value, T fallback)
{
    qCWarning(lcSavedNotes, "ignoring the %s value \"%s\", using its default", K::setting(id).name,
        qPrintable(value.toString()));
    return fallback;
}

// The default is dereferenced without a test, so the default of a key read this way must be one
// that toBool accepts.
bool truth(SettingsService &settings, K::Id id)
{
    const QVariant value = read(settings, id);
    if (const auto b = SettingValue::toBool(value))
        return *b;
    return ignored(id, value, *SettingValue::toBool(K::defaultValue(id)));
}

} // namespace

QString font(SettingsService &settings)
{
    return read(settings, K::Font).toString();
}

bool fontBold(SettingsService &settings)
{
    return truth(settings, K::FontBold);
}

bool fontItalic(SettingsService &settings)
{
    return truth(settings, K::FontItalic);
}

float fontSize(SettingsService &settings)
{
    const QVariant value = read(settings, K::FontSize);
    const auto points = SettingValue::toSingle(value);
    // Zero, a negative size and NaN all fail the comparison and fall back like unreadable text.
    if (points && *points > 0)
        return *points;
    return ignored(K::FontSize, value, K::defaultValue(K::FontSize).toFloat());
}

std::uint32_t foreColor(SettingsService &settings)
{
    const QVariant value = read(settings, K::ForeColor);
    const auto color = SettingValue::toInteger(value);
    // The mask applies to the stored colour and to the default alike: a stored -1 comes out as
    // 0xFFFFFF.
    return std::uint32_t(color ? *color
                               : ignored(K::ForeColor, value,
                                   *SettingValue::toInteger(K::defaultValue(K::ForeColor))))
        & 0xFFFFFF;
}

// programDir goes only into the default; a stored path is returned as it stands, relative or not.
QString openSound(SettingsService &settings, const QString &programDir)
{
    return read(settings, K::OpenSnd, programDir).toString();
}

QString closeSound(SettingsService &settings, const QString &programDir)
{
    return read(settings, K::CloseSnd, programDir).toString();
}

bool playsound(SettingsService &settings)
{
    // Unlike truth(), the switches neither log an odd value nor replace it with the default: the
    // default counts only while nothing is stored.
    return SettingValue::equalsOne(read(settings, K::Playsound));
}

bool closesound(SettingsService &settings)
{
    return SettingValue::equalsOne(read(settings, K::Closesound));
}

bool autocolor(SettingsService &settings)
{
    return SettingValue::equalsOne(read(settings, K::Autocolor));
}

bool reopenAtLogin(SettingsService &settings)
{
    return SettingValue::equalsOne(read(settings, K::ReopenAtLogin));
}

} // namespace Preferences
