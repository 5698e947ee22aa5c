// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The terminal's commands over the open notes, which it finds on the session bus by their names
// (app/NoteBus.h): --list-open, --show-all, --hide-all and --close-all. They need no display.
// Each returns the exit status: 0 every open note did it (none open included), 1 the session bus
// could not be reached or a note did not do it, each such note named by process id and title.
namespace OpenNotes {

// One line per open note (process id, hidden or shown, title), or a JSON array of
// {pid, title, hidden}.
int list(bool json);

enum class Command { Show, Hide, Close };

// Asks every open note to show, hide or close. A close is done once the note has left the bus.
int ask(Command command);

} // namespace OpenNotes
