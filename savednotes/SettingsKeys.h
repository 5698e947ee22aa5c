#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstddef>

class SettingsService;

// Every named setting the program reads or writes, in one table: its name, where it lives and
// what it is when missing. Readers go through read() and write(), never pairing a key with a
// default themselves. All settings live under one application and section.
namespace SettingsKeys {

inline const QString App = QStringLiteral("Ventrask");
inline const QString Section = QStringLiteral("Plinnet");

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

// The names of the settings that live in the preferences file.
QStringList preferenceNames();

// What the setting is when missing. The sounds' defaults are files in programDir.
QVariant defaultValue(Id id, const QString &programDir = QString());
// The setting, or its default when missing.
QVariant read(SettingsService &settings, Id id, const QString &programDir = QString());
// A 16-bit number; a stored value that is no such number gives the default, with one line on
// stderr. Not for the saved-notes count, which is never read as its default: a lost count is
// rebuilt from the records (SavedNotesList::count).
qint16 readInt16(SettingsService &settings, Id id);
// Writes a state setting; preferences are never written.
bool write(SettingsService &settings, Id id, const QVariant &value);

// Saved-note record n, or an invalid value when there is none.
QVariant readRecord(SettingsService &settings, qint16 number);
bool writeRecord(SettingsService &settings, qint16 number, const QVariant &record);

} // namespace SettingsKeys
