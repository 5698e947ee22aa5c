// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The window system a note runs on, chosen from the environment before QApplication exists.
// Its start place, staying on top and its hints for taskbars need X11: in a Wayland session the
// note runs through XWayland when there is one, unless the user named a platform.
namespace SessionPlatform {

struct Environment
{
    const char *qpaPlatform = nullptr; // QT_QPA_PLATFORM
    const char *sessionType = nullptr; // XDG_SESSION_TYPE
    const char *waylandDisplay = nullptr; // WAYLAND_DISPLAY
    const char *display = nullptr; // DISPLAY
};

// The Qt platform to ask for ("xcb" or "wayland"), or nullptr to leave Qt's own choice.
// xServerReachable tells whether the X display named by DISPLAY answers.
const char *choose(const Environment &env, bool (*xServerReachable)(const char *display));

// The local socket of an X display name such as ":0" or "unix:1.0"; empty for a display on
// another host, or a name that is not one.
std::string localSocket(const char *display);

// Whether the X display is a local server whose socket exists.
bool xServerReachable(const char *display);

// Applies choose() to this process's environment, so that QApplication and the notes it
// starts all take the same platform. Costs a few getenv calls outside Wayland sessions.
void apply();

} // namespace SessionPlatform
