// SPDX-License-Identifier: GPL-3.0-or-later
// keywatch: presses and releases one key as the user's keyboard would (XTest) and reports how
// long it took from the release to the first map of a window that the key brought up, as the X
// server saw it.
//
//   keywatch [--timeout MS] [--new-process] KEYSYM PID
//
// The window counts when its _NET_WM_PID is PID (a menu of that program), or with --new-process
// when it belongs to another process running the same program file (a note that PID started).
// Prints "<milliseconds> <pid> <window id>". The window with the keyboard focus gets the key.
#include "xwatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace xwatch;

namespace {

std::string exeOf(long pid)
{
    char path[64];
    char target[PATH_MAX];
    std::snprintf(path, sizeof path, "/proc/%ld/exe", pid);
    const ssize_t n = readlink(path, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

int usage()
{
    std::fprintf(stderr, "usage: keywatch [--timeout MS] [--new-process] KEYSYM PID\n");
    return 64;
}

} // namespace

int main(int argc, char *argv[])
{
    int timeoutMs = 20000;
    bool newProcess = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--new-process"))
            newProcess = true;
        else
            return usage();
    }
    if (argc - i != 2)
        return usage();
    const KeySym sym = XStringToKeysym(argv[i]);
    const long pid = std::atol(argv[i + 1]);
    const std::string program = exeOf(pid);
    if (sym == NoSymbol || program.empty())
        return usage();

    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "keywatch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);

    const auto wanted = [&](Window w, long *owner) {
        *owner = windowPid(dpy, w, pidAtom);
        if (!newProcess)
            return *owner == pid;
        return *owner > 0 && *owner != pid && exeOf(*owner) == program;
    };

    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XSync(dpy, False);
    const double releasedAt = nowMs();
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);

    const int fd = ConnectionNumber(dpy);
    const double deadline = releasedAt + timeoutMs;
    Window mapped = 0;
    long owner = -1;
    double mappedAt = 0;
    while (!mapped) {
        while (!mapped && XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == CreateNotify) {
                // A window manager frames a new top-level window, so its map reaches only those
                // who watch the window itself.
                const Window w = ev.xcreatewindow.window;
                XSelectInput(dpy, w, StructureNotifyMask);
                XWindowAttributes attrs;
                if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state != IsUnmapped
                    && wanted(w, &owner)) {
                    mapped = w;
                    mappedAt = nowMs();
                }
            } else if (ev.type == MapNotify && wanted(ev.xmap.window, &owner)) {
                mapped = ev.xmap.window;
                mappedAt = nowMs();
            }
        }
        if (mapped)
            break;
        const double left = deadline - nowMs();
        if (left <= 0) {
            std::fprintf(
                stderr, "keywatch: no window within %d ms of the %s release\n", timeoutMs, argv[i]);
            return 4;
        }
        pollfd p { fd, POLLIN, 0 };
        poll(&p, 1, left < 50 ? int(left) + 1 : 50);
    }

    std::printf("%.3f %ld 0x%lx\n", mappedAt - releasedAt, owner, mapped);
    XCloseDisplay(dpy);
    return 0;
}
