// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QObject;

// Turns the ways the system ends a process (SIGTERM from a shutdown or `kill`, SIGHUP when the
// terminal goes away, SIGINT from Ctrl+C, and the session manager's end of the session) into one
// call on the GUI thread, so the note can be saved before the process ends; and the session
// manager's requests to save into another, after which the note stays open.
namespace SystemEnd {

// Catches SIGTERM, SIGHUP and SIGINT from here on. The first thing main does: a note ended in its
// first moments would otherwise die by the signal's default action, losing the text it was given
// or leaving a note it was handed unopened. A signal that comes before install() waits there for
// it. Called again after endAtOnce(), it catches them again.
void catchSignals();
// While there is nothing to keep yet (the text is still being read from standard input), a
// signal ends the process as it would uncaught, and one that came already ends it now; until
// catchSignals() is called again.
void endAtOnce();
// For the commands that open no note: the signals go back to their default actions, and one that
// came already ends the process now.
void letSignalsBe();
// Runs onSignal on the GUI thread when a signal comes, or at the loop's first pass for one that
// came already, for as long as context lives: for a message that a note shows before install().
void whenSignalled(QObject *context, std::function<void()> onSignal);

// onEnd closes the note the way the close command does: on a signal, and when the session
// manager ends the session. onSave saves the note and leaves it open: the session manager asks
// for that before a logout (which may still be called off) and at checkpoints while the session
// goes on. lastChance runs when something else ends the process with exit(): Qt does that on
// X11 when the connection to the display breaks, which on many desktops happens at logout before
// any signal arrives. The note can no longer show anything then, but it can still save its text.
void install(
    std::function<void()> onEnd, std::function<void()> onSave, std::function<void()> lastChance);

// Registers with the session manager, where there is one, for its requests to save and its end of
// the session (XsmpClient); and hears logind announce a shutdown, on the system bus where there is
// one, and saves as onSave does. Costs connections, so the note calls it once its window is up,
// never on the way there: a manager that is slow to answer, or never does, holds nothing up.
void listenForShutdown();

} // namespace SystemEnd
