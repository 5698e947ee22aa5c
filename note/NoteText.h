// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPlainTextEdit;

// Puts a note's text into the text box and takes it out again character for character. The text
// box turns U+2028, U+2029, U+FDD0 and U+FDD1 into line breaks of its own and its plain-text
// view rewrites them and U+00A0; here they come back as they were. A line break made in the box
// is LF, and a CR LF or lone CR put in comes back as LF.
namespace NoteText {

void put(QPlainTextEdit *box, const QString &text);
QString take(const QPlainTextEdit *box);

} // namespace NoteText
