#pragma once

#include <functional>

// Turns the ways the system ends a process (SIGTERM from a shutdown or `kill`, SIGHUP when the
// terminal goes away, SIGINT from Ctrl+C, and the desktop session ending) into one call on the
// GUI thread, so the note can be saved before the process ends.
namespace SystemEnd {

// onEnd closes the note the way the close command does. lastChance runs when something else
// ends the process with exit(): Qt does that on X11 when the connection to the display breaks,
// which on many desktops happens at logout before any signal arrives. The note can no longer
// show anything then, but it can still save its text.
// onSessionEnd closes it likewise when the desktop says that the session is ending.
void install(std::function<void()> onEnd, std::function<void()> onSessionEnd,
    std::function<void()> lastChance);

// Also hears a shutdown from logind, on the system bus where there is one. Costs a connection,
// so the note calls it once its window is up, never on the way there.
void listenForShutdown();

} // namespace SystemEnd
