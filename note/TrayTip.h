// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The tooltip of a hidden note's tray icon: the start of its text.
namespace TrayTip {

// Code units the tip keeps before it is trimmed.
inline constexpr qsizetype Length = 16;

// The first Length UTF-16 code units of text, cut before a surrogate pair that would be split,
// then with leading and trailing spaces (U+0020 only) removed: tabs and line breaks stay.
QString fromText(const QString &text);

} // namespace TrayTip
