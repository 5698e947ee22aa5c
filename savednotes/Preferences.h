// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

class SettingsService;

// The user's preferences, one typed accessor per key of SettingsKeys' Home::Preference rows,
// read through the settings service. A stored value that cannot be used gives the key's default,
// with one line in the log saying which value was ignored.
namespace Preferences {

// The text font's family name as stored (the note maps it to a family it has).
QString font(SettingsService &settings);
bool fontBold(SettingsService &settings);
bool fontItalic(SettingsService &settings);
// Points, above 0.
float fontSize(SettingsService &settings);
// The text colour as a 24-bit BGR value.
std::uint32_t foreColor(SettingsService &settings);
// The sound files; by default the files of that name in programDir.
QString openSound(SettingsService &settings, const QString &programDir);
QString closeSound(SettingsService &settings, const QString &programDir);

// The switches are on when the value is 1 (a stored text "1" counts), off for anything else.
// Play the open sound when the note shows.
bool playsound(SettingsService &settings);
// Play the close sound when the note hides.
bool closesound(SettingsService &settings);
// The colour moves on from note to note.
bool autocolor(SettingsService &settings);
// Notes open when the session ended come back at the next login.
bool reopenAtLogin(SettingsService &settings);

} // namespace Preferences
