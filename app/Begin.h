// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

// The entry procedure of a note process: creates the services and loads the note window, whose
// load handler runs the start-up sequence and the main loop. It never returns. With givenText
// the note is a new one that holds it.
[[noreturn]] void Begin(const QString *givenText = nullptr);
