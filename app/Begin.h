#pragma once

// The entry procedure of a note process: creates the services and loads the note window, whose
// load handler runs the start-up sequence and the main loop. It never returns.
[[noreturn]] void Begin();
