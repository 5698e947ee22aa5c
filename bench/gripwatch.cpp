// SPDX-License-Identifier: GPL-3.0-or-later
// gripwatch: moves the pointer in steps while a window is being resized by it, and reports for
// each step how long it took from the pointer's motion to the window's new size on the X server.
//
//   gripwatch WINDOW STEPS PIXELS PACE_MS
//
// A button must already be held (the caller presses it on the grip). Each step warps the pointer
// PIXELS further right and down (the first half of the steps) or back (the second half), which
// the X server reports as ordinary pointer motion, then waits for ConfigureNotify events of
// WINDOW until both its width and its height have changed. Steps start PACE_MS apart, like a
// pointer reporting at that rate. Prints one line of milliseconds per step; a step that brought no
// new size within 200 ms prints -1.
#include "xwatch.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

using namespace xwatch;

namespace {

void sleepUntil(double ms)
{
    sleepMs(ms - nowMs());
}

// Waits until the window reports a new width and a new height (a program may set them one after
// the other, and the step is done only with both); returns false after timeoutMs.
bool waitForNewSize(Display *dpy, Window w, int &width, int &height, double timeoutMs)
{
    const double deadline = nowMs() + timeoutMs;
    const int oldWidth = width;
    const int oldHeight = height;
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != ConfigureNotify || ev.xconfigure.window != w)
                continue;
            width = ev.xconfigure.width;
            height = ev.xconfigure.height;
            if (width != oldWidth && height != oldHeight)
                return true;
        }
        const double left = deadline - nowMs();
        if (left <= 0)
            return false;
        pollfd fd { ConnectionNumber(dpy), POLLIN, 0 };
        poll(&fd, 1, int(left) + 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: gripwatch WINDOW STEPS PIXELS PACE_MS\n");
        return 2;
    }
    const Window w = std::strtoul(argv[1], nullptr, 0);
    const int steps = std::atoi(argv[2]);
    const int pixels = std::atoi(argv[3]);
    const double pace = std::atof(argv[4]);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "gripwatch: cannot open the display\n");
        return 1;
    }
    XSelectInput(dpy, w, StructureNotifyMask);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs)) {
        std::fprintf(stderr, "gripwatch: no window %s\n", argv[1]);
        return 1;
    }
    int width = attrs.width;
    int height = attrs.height;
    Window root, child;
    int x, y, wx, wy;
    unsigned mask;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &x, &y, &wx, &wy, &mask);

    double next = nowMs();
    for (int i = 0; i < steps; ++i) {
        sleepUntil(next);
        next += pace;
        const int d = i < steps / 2 ? pixels : -pixels;
        x += d;
        y += d;
        const double t0 = nowMs();
        XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, x, y);
        XFlush(dpy);
        const bool sized = waitForNewSize(dpy, w, width, height, 200);
        std::printf(i ? " %.3f" : "%.3f", sized ? nowMs() - t0 : -1.0);
    }
    std::printf("\n");
    XCloseDisplay(dpy);
    return 0;
}
