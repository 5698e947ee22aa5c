#pragma once

#include <QString>
#include <QVariant>

// Every setting the program reads or writes, with the default passed when reading it. All live
// under one application and section.
namespace SettingsKeys {

inline const QString App = QStringLiteral("Ventrask");
inline const QString Section = QStringLiteral("Plinnet");

// The user's preferences (read only).
inline constexpr const char *Font = "Font";
inline constexpr const char *FontBold = "FontBold";
inline constexpr const char *FontItalic = "FontItalic";
inline constexpr const char *FontSize = "FontSize";
inline constexpr const char *ForeColor = "ForeColor";
inline constexpr const char *OpenSnd = "OpenSnd";
inline constexpr const char *CloseSnd = "CloseSnd";
inline constexpr const char *Playsound = "Playsound";
inline constexpr const char *Closesound = "Closesound";
inline constexpr const char *Autocolor = "Autocolor";

// The program's own state.
inline constexpr const char *Color = "Color";
inline constexpr const char *Notes = "Notes";
inline constexpr const char *IsNew = "IsNew";

inline QVariant defaultFont() { return QStringLiteral("Tahoma"); }
inline QVariant defaultFontBold() { return QStringLiteral("False"); }
inline QVariant defaultFontItalic() { return QStringLiteral("False"); }
inline QVariant defaultFontSize() { return QStringLiteral("8"); }
inline QVariant defaultForeColor() { return QStringLiteral("&H000000"); }
// The sound defaults are the program's directory followed by the file name.
inline QVariant defaultOpenSnd(const QString &programDir) { return programDir + QStringLiteral("/OPEN.WAV"); }
inline QVariant defaultCloseSnd(const QString &programDir) { return programDir + QStringLiteral("/CLOSE.WAV"); }
inline QVariant defaultPlaysound() { return 1; }
inline QVariant defaultClosesound() { return 1; }
inline QVariant defaultAutocolor() { return 1; }
inline QVariant defaultColor() { return 0; }
inline QVariant defaultNotes() { return 0; }
inline QVariant defaultIsNew() { return 0; }

} // namespace SettingsKeys
