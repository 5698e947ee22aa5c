// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Note.h"

#include <QString>

// A saved note is one text: a 30-character title field, then the note's text unchanged.
// Lengths count UTF-16 code units, as the text controls do.
namespace NoteRecord {

inline constexpr int TitleWidth = 30;
// The longest text a note takes from outside (a file, the command line). The text box holds
// more, but past this it grows slow to edit and to save at every keystroke.
inline constexpr qsizetype MaxText = 1024 * 1024;
// The title of a note saved by an older version, which kept no title.
inline const QString OlderFormatTitle = QStringLiteral("OLD VERSION TEXT");

// Removes leading and trailing spaces (U+0020) only: tabs and line breaks stay.
QString trimSpaces(const QString &text);
// A note's text that holds nothing but spaces: such a note is not saved, kept as a draft or
// marked for the next login.
bool isBlank(const QString &text);
// The note's record: its title cut or padded with spaces to exactly 30 characters, followed by
// its text.
QString build(const Note &note);
// The note a record holds. A record longer than 30 characters is title field plus text; a
// shorter one was saved by an older version, and is all text under OlderFormatTitle.
Note split(const QString &record);
// The record was saved by an older version, which kept no title.
bool isOlderFormat(const QString &record);
// How a record is listed in the saved-notes menu: its first 30 characters, spaces trimmed.
QString caption(const QString &record);

// The most a preview shows of a note.
inline constexpr int PreviewLines = 3;
inline constexpr int PreviewChars = 200;
// The start of a record's text, to tell saved notes apart by: its first lines that hold
// anything, each with its runs of spaces and tabs folded to one space, at most PreviewLines
// lines and PreviewChars characters, with "…" where it was cut. Plain text.
QString preview(const QString &record);

} // namespace NoteRecord
