// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionPlatform.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace SessionPlatform {

namespace {

bool isSet(const char *value)
{
    return value && *value;
}

} // namespace

const char *choose(const Environment &env, bool (*reachable)(const char *display))
{
    if (isSet(env.qpaPlatform))
        return nullptr;
    // A compositor started from a console leaves the session type at "tty".
    const bool x11Session = isSet(env.sessionType) && std::strcmp(env.sessionType, "x11") == 0;
    const bool wayland = (isSet(env.sessionType) && std::strcmp(env.sessionType, "wayland") == 0)
        || (isSet(env.waylandDisplay) && !x11Session);
    if (!wayland)
        return nullptr;
    if (isSet(env.display) && reachable(env.display))
        return "xcb";
    // Qt would otherwise fall back to X11 and fail where no X server runs.
    return "wayland";
}

std::string localSocket(const char *display)
{
    if (!isSet(display))
        return {};
    const char *colon = std::strrchr(display, ':');
    if (!colon)
        return {};
    const std::string host(display, colon);
    if (!host.empty() && host != "unix")
        return {};
    const char *number = colon + 1;
    const std::size_t digits = std::strspn(number, "0123456789");
    if (digits == 0 || (number[digits] != '\0' && number[digits] != '.'))
        return {};
    return "/tmp/.X11-unix/X" + std::string(number, digits);
}

bool xServerReachable(const char *display)
{
    // Only a local server is looked for: asking one on another host would mean connecting.
    const std::string socket = localSocket(display);
    if (socket.empty())
        return false;
    struct stat info;
    return ::stat(socket.c_str(), &info) == 0;
}

void apply()
{
    Environment env;
    env.qpaPlatform = std::getenv("QT_QPA_PLATFORM");
    env.sessionType = std::getenv("XDG_SESSION_TYPE");
    env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    env.display = std::getenv("DISPLAY");
    if (const char *platform = choose(env, xServerReachable))
        ::setenv("QT_QPA_PLATFORM", platform, 1);
}

} // namespace SessionPlatform
