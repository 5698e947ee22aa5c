// SPDX-License-Identifier: GPL-3.0-or-later
// setwatch: runs a command that acts on a set of notes and reports how long it took from its exec
// until the last of them did what it was asked, as the X server and the kernel saw it.
//
//   setwatch mapped [--timeout MS] WINDOW... -- PROGRAM [ARGS...]
//   setwatch gone [--timeout MS] PID... -- PROGRAM [ARGS...]
//
// mapped: every window (hex or decimal X ids) has been mapped. gone: every process has ended.
// Prints "<milliseconds to the last one> <milliseconds the command ran> <its exit status>".
#include "xwatch.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

using namespace xwatch;

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: setwatch mapped [--timeout MS] WINDOW... -- PROGRAM [ARGS...]\n"
        "       setwatch gone [--timeout MS] PID... -- PROGRAM [ARGS...]\n");
    return 64;
}

int pidfdOpen(long pid)
{
    return int(syscall(SYS_pidfd_open, pid, 0));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage();
    const bool mappedMode = !std::strcmp(argv[1], "mapped");
    if (!mappedMode && std::strcmp(argv[1], "gone"))
        return usage();
    int timeoutMs = 60000;
    std::vector<unsigned long> ids;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--"); ++i) {
        if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else
            ids.push_back(std::strtoul(argv[i], nullptr, 0));
    }
    if (ids.empty() || i + 1 >= argc)
        return usage();
    char **command = argv + i + 1;

    Display *dpy = nullptr;
    std::set<unsigned long> waiting(ids.begin(), ids.end());
    std::vector<pollfd> fds;
    std::vector<unsigned long> fdPid;
    if (mappedMode) {
        dpy = XOpenDisplay(nullptr);
        if (!dpy) {
            std::fprintf(stderr, "setwatch: cannot open the display\n");
            return 2;
        }
        XSetErrorHandler(ignoreXErrors);
        for (const unsigned long w : ids) {
            XSelectInput(dpy, Window(w), StructureNotifyMask);
            XWindowAttributes attrs;
            if (XGetWindowAttributes(dpy, Window(w), &attrs) && attrs.map_state != IsUnmapped) {
                std::fprintf(stderr, "setwatch: window 0x%lx is mapped already\n", w);
                return 2;
            }
        }
        XSync(dpy, False);
        fds.push_back({ ConnectionNumber(dpy), POLLIN, 0 });
    } else {
        for (const unsigned long pid : ids) {
            const int fd = pidfdOpen(long(pid));
            if (fd < 0) {
                std::fprintf(stderr, "setwatch: process %lu: %s\n", pid, std::strerror(errno));
                return 2;
            }
            fds.push_back({ fd, POLLIN, 0 });
            fdPid.push_back(pid);
        }
    }

    auto *execAt = static_cast<double *>(
        mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (execAt == MAP_FAILED) {
        std::perror("setwatch: mmap");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("setwatch: fork");
        return 2;
    }
    if (child == 0) {
        if (dpy)
            close(ConnectionNumber(dpy));
        // What the command says is not ours to print.
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            dup2(devNull, STDOUT_FILENO);
        *execAt = nowMs();
        execvp(command[0], command);
        std::perror("setwatch: exec");
        _exit(127);
    }

    const double deadline = nowMs() + timeoutMs;
    double lastAt = 0;
    double commandMs = -1;
    int status = -1;
    while (!waiting.empty() || commandMs < 0) {
        if (commandMs < 0) {
            int s;
            if (waitpid(child, &s, WNOHANG) == child) {
                commandMs = nowMs() - *execAt;
                status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
            }
        }
        while (dpy && XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && waiting.erase(ev.xmap.window))
                lastAt = nowMs();
        }
        const double left = deadline - nowMs();
        if (left <= 0) {
            std::fprintf(stderr, "setwatch: %zu of %zu not done within %d ms\n", waiting.size(),
                ids.size(), timeoutMs);
            return 4;
        }
        for (pollfd &p : fds)
            p.revents = 0;
        // The command's end is not a file descriptor here: look again every 10 ms until it ends.
        const int wait = commandMs < 0 ? 10 : (left < 50 ? int(left) + 1 : 50);
        if (poll(fds.data(), nfds_t(fds.size()), wait) > 0 && !dpy) {
            for (size_t k = 0; k < fds.size(); ++k) {
                if (fds[k].revents && fds[k].fd >= 0) {
                    waiting.erase(fdPid[k]);
                    close(fds[k].fd);
                    fds[k].fd = -1; // poll leaves it alone from now on
                    lastAt = nowMs();
                }
            }
        }
    }
    std::printf("%.3f %.3f %d\n", lastAt - *execAt, commandMs, status);
    return 0;
}
