// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

// Keys typed just before the note is told to end (a logout, a kill) may still be on their way
// from the display server when the word comes. InputCatchUp::then calls done once the events the
// server had queued for window by then have been handled, so the note saves them with the rest.
// On X11 a property change on the window comes back behind those events; elsewhere, on a
// display that has gone, or without an answer within a moment, done is called at the event
// loop's next pass. done is called once, from the event loop.
namespace InputCatchUp {

void then(QWidget *window, std::function<void()> done);

} // namespace InputCatchUp
