// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the bench's X watchers (mapwatch, keywatch, gripwatch, traywatch) share.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <time.h>

namespace xwatch {

inline double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline void sleepMs(double ms)
{
    if (ms <= 0)
        return;
    timespec ts { time_t(ms / 1e3), long((ms - time_t(ms / 1e3) * 1e3) * 1e6) };
    nanosleep(&ts, nullptr);
}

// Windows vanish between their events and our requests; that is no error here.
inline int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The _NET_WM_PID of a window, or -1.
inline long windowPid(Display *dpy, Window w, Atom pidAtom)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(
            dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32 && count == 1)
        pid = *reinterpret_cast<long *>(data);
    if (data)
        XFree(data);
    return pid;
}

} // namespace xwatch
