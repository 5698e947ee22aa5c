// SPDX-License-Identifier: GPL-3.0-or-later
// traywatch: hides a window to the tray by a click on its hide button and brings it back by a
// click on its tray icon, and reports how long each took on the X server.
//
//   traywatch WINDOW PID TRAY HIDE_X HIDE_Y ROUNDS
//
// HIDE_X, HIDE_Y: the hide button, from the window's top-left corner. TRAY: the window under
// which the icon shows (the tray host's panel, or the root for a program without a tray). The
// icon is the viewable window below TRAY that carries _NET_WM_PID = PID.
//
// Per round it prints two numbers of milliseconds: from the release on the hide button until
// the window is unmapped and the icon is viewable, and from the release on the icon until the
// window is mapped again. The press on the icon comes 100 ms before its release, since a press
// alone must do nothing. -1 marks a step that did not finish within two seconds.
#include "xwatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

using namespace xwatch;

namespace {

Atom s_pidAtom;

bool hasPid(Display *dpy, Window w, unsigned long pid)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    bool match = false;
    if (XGetWindowProperty(
            dpy, w, s_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        match = *reinterpret_cast<unsigned long *>(data) == pid;
    if (data)
        XFree(data);
    return match;
}

// The viewable window of pid below parent, or 0.
Window findIcon(Display *dpy, Window parent, unsigned long pid)
{
    Window root, up, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable)
            continue;
        found = hasPid(dpy, children[i], pid) ? children[i] : findIcon(dpy, children[i], pid);
    }
    if (children)
        XFree(children);
    return found;
}

// Waits for a MapNotify (map) or UnmapNotify of w; false after timeoutMs.
bool waitMapState(Display *dpy, Window w, bool map, double deadline)
{
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == (map ? MapNotify : UnmapNotify) && ev.xany.window == w)
                return true;
        }
        const double left = deadline - nowMs();
        if (left <= 0)
            return false;
        pollfd fd { ConnectionNumber(dpy), POLLIN, 0 };
        poll(&fd, 1, int(left) + 1);
    }
}

void click(Display *dpy, int x, int y, double pressToReleaseMs)
{
    XTestFakeMotionEvent(dpy, -1, x, y, 0);
    XFlush(dpy);
    sleepMs(30);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XFlush(dpy);
    sleepMs(pressToReleaseMs);
}

// Windows come and go while the tree is walked; one that went is simply not the icon.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: traywatch WINDOW PID TRAY HIDE_X HIDE_Y ROUNDS\n");
        return 2;
    }
    const Window w = std::strtoul(argv[1], nullptr, 0);
    const unsigned long pid = std::strtoul(argv[2], nullptr, 0);
    const Window tray = std::strtoul(argv[3], nullptr, 0);
    const int hideX = std::atoi(argv[4]);
    const int hideY = std::atoi(argv[5]);
    const int rounds = std::atoi(argv[6]);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "traywatch: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    s_pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    XSelectInput(dpy, w, StructureNotifyMask);
    const Window root = DefaultRootWindow(dpy);

    for (int i = 0; i < rounds; ++i) {
        int x, y;
        Window child;
        XTranslateCoordinates(dpy, w, root, hideX, hideY, &x, &y, &child);
        // Onto the idle face first, which lights the hover face that takes the click.
        XTestFakeMotionEvent(dpy, -1, x - 1, y, 0);
        click(dpy, x, y, 30);
        const double t0 = nowMs();
        XTestFakeButtonEvent(dpy, 1, False, 0);
        XFlush(dpy);
        const double deadline = t0 + 2000;
        bool ok = waitMapState(dpy, w, false, deadline);
        Window icon = 0;
        while (ok && !(icon = findIcon(dpy, tray, pid)) && nowMs() < deadline)
            sleepMs(0.2);
        std::printf(i ? " %.3f" : "%.3f", ok && icon ? nowMs() - t0 : -1.0);
        if (!icon)
            break;

        // Let the tray host finish placing the icon before the pointer goes there.
        sleepMs(200);
        XWindowAttributes a;
        XGetWindowAttributes(dpy, icon, &a);
        XTranslateCoordinates(dpy, icon, root, a.width / 2, a.height / 2, &x, &y, &child);
        click(dpy, x, y, 100);
        const double t1 = nowMs();
        XTestFakeButtonEvent(dpy, 1, False, 0);
        XFlush(dpy);
        ok = waitMapState(dpy, w, true, t1 + 2000);
        std::printf(" %.3f", ok ? nowMs() - t1 : -1.0);
        if (!ok)
            break;
        XTestFakeMotionEvent(dpy, -1, 600, 500, 0);
        XFlush(dpy);
        sleepMs(300);
    }
    std::printf("\n");
    XCloseDisplay(dpy);
    return 0;
}
