// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// A note started from a terminal (--text, --open) and the command that started it: the command
// returns once the note's window is up, the note living on in a session of its own.
//
// The command hands the note a socket (and the text, when there is one, in a memory file),
// under fixed descriptor numbers that an environment variable names. The note takes them before
// anything else and writes one byte once its window shows, or why it cannot show, and closes
// the socket; the command reads that. Its end before either means the note ended first. A note
// started any other way finds no variable, and none of this runs.
namespace NoteStart {

// The command's side.
struct Outcome
{
    bool shown = false;
    // Not shown: whether the note has ended, or may still be starting.
    bool ended = false;
    QString whyNot; // the line for the user
};

// The longest the command waits for the window.
inline constexpr int ShowLimitSeconds = 60;

// Starts program as a new note (holding text when given one), as F2 starts one, and waits until
// its window shows, it ends or ShowLimitSeconds go by.
Outcome startAndWait(const QString &program, const QString *text);

// The note's side. The first thing a note does: takes what its command handed it, if anything,
// and leaves nothing of it to the notes it starts later. The text, when it was given one.
std::optional<QString> takeHandedOver();
// Whether a command waits to hear from this note.
bool commandWaits();
// Tells the command that the window is up; nothing when no command waits.
void tellShown();
// Tells the command why the note cannot show; nothing when no command waits.
void tellCannotShow(const QString &why);

} // namespace NoteStart
