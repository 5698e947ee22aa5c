// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Held keys on X11 send a release and a press for every repeat, and Qt can only mark a repeated
// release as such when the next press is already queued. Asking the X server for detectable
// auto-repeat makes a held key send presses only, so its one release comes when it is let go.
namespace AutoRepeat {

// Turns on detectable auto-repeat for the application's X connection. False where there is no
// X connection or the server cannot do it; the keys then rely on Qt's own marking.
bool makeDetectable();

} // namespace AutoRepeat
