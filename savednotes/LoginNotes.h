#pragma once

#include "services/SettingsService.h"

#include <functional>

// Notes that were open when the desktop session ended come back at the next login. The ending
// note marks its saved record; at login a small companion hands each marked note to a new copy
// of the program through "IsNew", exactly as choosing it in the menu does, one after the other.
namespace LoginNotes {

// Whether the preferences let notes come back at the next login.
bool isOn(SettingsService &settings);

// Inside a unit: the number the marked note stands at in the list now, or 0 when it has left
// the list. Reopening or deleting notes before it only ever moves it down, and notes saved
// since come after it, so it is looked for where it was saved and below, and only as the very
// record it was saved as.
qint16 find(SettingsService &settings, const LoginMark &mark);

struct Launcher
{
    // Starts a new copy of the program; false when it could not be started.
    std::function<bool()> startCopy;
    // Waits a while before "IsNew" is read again.
    std::function<void()> pause;
    // How many pauses a copy may take to take its hand-over.
    int patience = 0;
};

struct Outcome
{
    int started = 0; // copies started, each with its note
    int gone = 0; // marks whose note was no longer in the list
    // A copy could not be started or did not take its note (its mark stays), or took it but
    // did not open it (it stays in the list); the marks after it stay for the next login.
    bool stopped = false;
};

// Hands every marked note over to a copy of its own, oldest mark first; each copy has taken its
// note and taken it out of the list before the next starts. A mark leaves the store in the unit
// that hands its note over, so no note is started twice; one that a copy did not take is marked
// again.
Outcome reopenMarked(SettingsService &settings, const Launcher &launcher);

// Drops every mark, as when reopening at login is turned off.
bool clear(SettingsService &settings);

} // namespace LoginNotes
