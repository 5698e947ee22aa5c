// SPDX-License-Identifier: GPL-3.0-or-later
// mapwatch: starts a program and reports how long it took from its exec to the first map of one
// of its windows, as the X server saw it.
//
//   mapwatch [--keep] [--timeout MS] -- PROGRAM [ARGS...]
//   mapwatch [--keep] [--timeout MS] --server SOCKET
//
// With --server the program is not started here: a launcher listening on the Unix socket SOCKET
// is asked for one (it forks it and sends back its pid) and the time counts from the request.
//
// Prints "<milliseconds> <pid> <window id>" once the window is mapped. Without --keep the
// program is then killed; with --keep mapwatch stays until the program ends, so the caller can
// measure the running program and end it by its pid.
//
// A window manager reparents a client window into its own frame, so the client's MapNotify no
// longer reaches the root window. Every new top-level window is therefore watched by itself from
// its CreateNotify on, and a window belongs to the program when its _NET_WM_PID says so.
#include "xwatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace xwatch;

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: mapwatch [--keep] [--timeout MS] -- PROGRAM [ARGS...]\n"
        "       mapwatch [--keep] [--timeout MS] --server SOCKET\n");
    return 64;
}

// Asks the launcher at socketPath for a program; returns its pid, or -1.
pid_t request(const char *socketPath)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address)) {
        std::perror("mapwatch: connect");
        return -1;
    }
    char line[32] = {};
    size_t got = 0;
    while (got < sizeof line - 1) {
        const ssize_t n = read(fd, line + got, sizeof line - 1 - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fd);
    const long pid = std::atol(line);
    return pid > 0 ? pid_t(pid) : -1;
}

bool running(pid_t pid, bool ownChild)
{
    if (ownChild) {
        int status;
        return waitpid(pid, &status, WNOHANG) != pid;
    }
    return kill(pid, 0) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    bool keep = false;
    int timeoutMs = 30000;
    const char *server = nullptr;
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--keep"))
            keep = true;
        else if (!std::strcmp(argv[i], "--server") && i + 1 < argc) {
            server = argv[++i];
            break;
        } else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        } else
            return usage();
    }
    if (i >= argc || (server && i + 1 != argc))
        return usage();
    const char *program = server ? server : argv[i];

    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "mapwatch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    // The child notes the time just before its exec, where the parent can read it.
    auto *execAt = static_cast<double *>(
        mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (execAt == MAP_FAILED) {
        std::perror("mapwatch: mmap");
        return 2;
    }
    pid_t pid;
    if (server) {
        *execAt = nowMs();
        pid = request(server);
    } else {
        pid = fork();
    }
    if (pid < 0) {
        std::perror(server ? "mapwatch: request" : "mapwatch: fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        *execAt = nowMs();
        execvp(argv[i], argv + i);
        std::perror("mapwatch: exec");
        _exit(127);
    }

    const int fd = ConnectionNumber(dpy);
    const double deadline = nowMs() + timeoutMs;
    Window mapped = 0;
    double mappedAt = 0;
    while (!mapped) {
        while (!mapped && XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == CreateNotify) {
                const Window w = ev.xcreatewindow.window;
                XSelectInput(dpy, w, StructureNotifyMask);
                // The map may have come before we listened: then take the window as it is.
                XWindowAttributes attrs;
                if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state != IsUnmapped
                    && windowPid(dpy, w, pidAtom) == pid) {
                    mapped = w;
                    mappedAt = nowMs();
                }
            } else if (ev.type == MapNotify && windowPid(dpy, ev.xmap.window, pidAtom) == pid) {
                mapped = ev.xmap.window;
                mappedAt = nowMs();
            }
        }
        if (mapped)
            break;
        if (!running(pid, !server)) {
            std::fprintf(stderr, "mapwatch: %s ended before mapping a window\n", program);
            return 3;
        }
        const double left = deadline - nowMs();
        if (left <= 0) {
            std::fprintf(stderr, "mapwatch: no window from %s within %d ms\n", program, timeoutMs);
            kill(pid, SIGKILL);
            if (!server)
                waitpid(pid, nullptr, 0);
            return 4;
        }
        pollfd p { fd, POLLIN, 0 };
        poll(&p, 1, left < 50 ? int(left) + 1 : 50);
    }

    std::printf("%.3f %d 0x%lx\n", mappedAt - *execAt, int(pid), mapped);
    std::fflush(stdout);
    XCloseDisplay(dpy);
    if (!keep)
        kill(pid, SIGKILL);
    if (server) {
        while (running(pid, false))
            sleepMs(100);
        return 0;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return 0;
}
