#pragma once

#include <functional>

// Turns the ways the system ends a process (SIGTERM from a shutdown or `kill`, SIGHUP when the
// terminal goes away, SIGINT from Ctrl+C, and the desktop session ending) into one call on the
// GUI thread, so the note can be saved before the process ends.
namespace SystemEnd {

void install(std::function<void()> onEnd);

} // namespace SystemEnd
