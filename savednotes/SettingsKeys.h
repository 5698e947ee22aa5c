// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ProgramName.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstddef>

class ValueStore;

// Every named setting the program reads or writes, in one table: its name, where it lives and
// what it is when missing. Where it lives decides what reads it: a preference is read through
// the settings service by its accessor in Preferences, a state setting through the note store by
// read() and write() here. Nobody pairs a key with a default themselves. All settings live under
// one application and section.
namespace SettingsKeys {

inline const QString App = QString::fromLatin1(ProgramName::Vendor);
inline const QString Section = QString::fromLatin1(ProgramName::Title);

enum class Id {
    Font,
    FontBold,
    FontItalic,
    FontSize,
    ForeColor,
    OpenSnd,
    CloseSnd,
    Playsound,
    Closesound,
    Autocolor,
    Color,
    Notes,
    IsNew,
    ReopenAtLogin,
    LastDeleteAll,
    SyncFolder,
    SyncLastChange,
    SyncConflicts,
    KeyCount
};
using enum Id;

// The user's preferences file, which the program only reads, or the program's own store.
enum class Home { Preference, State };

enum class DefaultKind {
    Text,
    Number,
    // A file of that name in the program's directory.
    BesideProgram,
};

struct Setting
{
    Id id;
    const char *name;
    Home home;
    DefaultKind kind;
    const char *text; // the default text, or the name of the file beside the program
    int number; // the default number
};

// clang-format off
inline constexpr std::array<Setting, std::size_t(KeyCount)> Table { {
    { Font,       "Font",       Home::Preference, DefaultKind::Text,          "Tahoma",    0 },
    { FontBold,   "FontBold",   Home::Preference, DefaultKind::Text,          "False",     0 },
    { FontItalic, "FontItalic", Home::Preference, DefaultKind::Text,          "False",     0 },
    { FontSize,   "FontSize",   Home::Preference, DefaultKind::Text,          "8",         0 },
    { ForeColor,  "ForeColor",  Home::Preference, DefaultKind::Text,          "&H000000",  0 },
    { OpenSnd,    "OpenSnd",    Home::Preference, DefaultKind::BesideProgram, "OPEN.WAV",  0 },
    { CloseSnd,   "CloseSnd",   Home::Preference, DefaultKind::BesideProgram, "CLOSE.WAV", 0 },
    { Playsound,  "Playsound",  Home::Preference, DefaultKind::Number,        nullptr,     1 },
    { Closesound, "Closesound", Home::Preference, DefaultKind::Number,        nullptr,     1 },
    { Autocolor,  "Autocolor",  Home::Preference, DefaultKind::Number,        nullptr,     1 },
    { Color,      "Color",      Home::State,      DefaultKind::Number,        nullptr,     0 },
    { Notes,      "Notes",      Home::State,      DefaultKind::Number,        nullptr,     0 },
    { IsNew,      "IsNew",      Home::State,      DefaultKind::Number,        nullptr,     0 },
    // 1: notes open when the session ended come back at the next login; anything else: not.
    { ReopenAtLogin, "ReopenAtLogin", Home::Preference, DefaultKind::Number,   nullptr,     1 },
    // The safety copy that the last Delete All kept; 0: it emptied nothing.
    { LastDeleteAll, "LastDeleteAll", Home::State,      DefaultKind::Number,   nullptr,     0 },
    // The sync folder of this machine, absolute; empty: sync is off.
    { SyncFolder,     "SyncFolder",     Home::State,     DefaultKind::Text,     "",          0 },
    // The last change a sync step made: when (ISO 8601, UTC) and which way, a tab between.
    { SyncLastChange, "SyncLastChange", Home::State,     DefaultKind::Text,     "",          0 },
    // The files whose notes the sync steps kept twice, one a line, the newest last.
    { SyncConflicts,  "SyncConflicts",  Home::State,     DefaultKind::Text,     "",          0 },
} };
// clang-format on

constexpr bool tableInOrder()
{
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (Table[i].id != Id(i))
            return false;
    }
    return true;
}
static_assert(tableInOrder(), "every key has its row, in the order of Id");

constexpr const Setting &setting(Id id)
{
    return Table[std::size_t(id)];
}

constexpr bool isPreference(Id id)
{
    return setting(id).home == Home::Preference;
}

// What the setting is when missing. The sounds' defaults are files in programDir.
QVariant defaultValue(Id id, const QString &programDir = QString());

// State settings, in the note store.
// The setting, or its default when missing.
QVariant read(ValueStore &store, Id id);
// A 16-bit number; a stored value that is no such number gives the default, with one line in
// the log. Not for the saved-notes count, which is never read as its default: a lost count is
// rebuilt from the records (SavedNotesList::count).
qint16 readInt16(ValueStore &store, Id id);
bool write(ValueStore &store, Id id, const QVariant &value);

// Saved-note record n, or an invalid value when there is none.
QVariant readRecord(ValueStore &store, qint16 number);
bool writeRecord(ValueStore &store, qint16 number, const QVariant &record);

} // namespace SettingsKeys
