// SPDX-License-Identifier: GPL-3.0-or-later
// typewatch: types a key into a window as the user's keyboard would (XTest) and reports how long
// it took from the key's press to the glyph's pixels changing in the window on the X server.
//
//   typewatch [--timeout MS] WINDOW KEYSYM COUNT PACE_MS
//
// The window must have the keyboard focus. For each of COUNT presses, the window's pixels are
// read back (MIT-SHM) before the press and then again and again until a change spans at least
// four columns: a caret's blink changes one or two, a glyph more. Presses start PACE_MS apart.
// Prints one line of milliseconds per press; a press that changed nothing within the timeout
// prints -1.
#include "xwatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace xwatch;

namespace {

constexpr int GlyphColumns = 4;
constexpr double PollMs = 0.2;

class ShmCapture
{
public:
    ShmCapture(Display *dpy, Window w, const XWindowAttributes &attrs)
        : m_dpy(dpy)
        , m_window(w)
    {
        m_image = XShmCreateImage(dpy, attrs.visual, unsigned(attrs.depth), ZPixmap, nullptr,
            &m_info, unsigned(attrs.width), unsigned(attrs.height));
        m_info.shmid = shmget(IPC_PRIVATE,
            size_t(m_image->bytes_per_line) * size_t(m_image->height), IPC_CREAT | 0600);
        m_info.shmaddr = m_image->data = static_cast<char *>(shmat(m_info.shmid, nullptr, 0));
        m_info.readOnly = False;
        XShmAttach(dpy, &m_info);
        XSync(dpy, False);
        shmctl(m_info.shmid, IPC_RMID, nullptr); // gone once both sides detach
    }

    ~ShmCapture()
    {
        XShmDetach(m_dpy, &m_info);
        m_image->data = nullptr; // the segment's, not the heap's
        XDestroyImage(m_image);
        shmdt(m_info.shmaddr);
    }

    // The window's pixels now, one 32-bit word each.
    std::vector<unsigned> grab()
    {
        XShmGetImage(m_dpy, m_window, m_image, 0, 0, AllPlanes);
        std::vector<unsigned> pixels(size_t(m_image->width) * size_t(m_image->height));
        for (int y = 0; y < m_image->height; ++y)
            std::memcpy(&pixels[size_t(y) * size_t(m_image->width)],
                m_image->data + size_t(y) * size_t(m_image->bytes_per_line),
                size_t(m_image->width) * sizeof(unsigned));
        return pixels;
    }

    int width() const { return m_image->width; }

private:
    Display *m_dpy;
    Window m_window;
    XShmSegmentInfo m_info {};
    XImage *m_image = nullptr;
};

// How many columns differ between two grabs of the same window.
int changedColumns(const std::vector<unsigned> &a, const std::vector<unsigned> &b, int width)
{
    std::vector<bool> changed(size_t(width), false);
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            changed[i % size_t(width)] = true;
    }
    int n = 0;
    for (bool c : changed)
        n += c;
    return n;
}

int usage()
{
    std::fprintf(stderr, "usage: typewatch [--timeout MS] WINDOW KEYSYM COUNT PACE_MS\n");
    return 64;
}

} // namespace

int main(int argc, char *argv[])
{
    double timeoutMs = 2000;
    int i = 1;
    if (argc > 2 && !std::strcmp(argv[1], "--timeout")) {
        timeoutMs = std::atof(argv[2]);
        i = 3;
    }
    if (argc - i != 4)
        return usage();
    const Window w = std::strtoul(argv[i], nullptr, 0);
    const KeySym sym = XStringToKeysym(argv[i + 1]);
    const int count = std::atoi(argv[i + 2]);
    const double pace = std::atof(argv[i + 3]);
    if (sym == NoSymbol || count <= 0)
        return usage();

    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "typewatch: cannot open the display\n");
        return 2;
    }
    XWindowAttributes attrs;
    if (!XShmQueryExtension(dpy) || !XGetWindowAttributes(dpy, w, &attrs)) {
        std::fprintf(stderr, "typewatch: no MIT-SHM or no window %s\n", argv[i]);
        return 2;
    }
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    {
        ShmCapture capture(dpy, w, attrs); // detached before the display closes

        double next = nowMs();
        for (int k = 0; k < count; ++k) {
            sleepMs(next - nowMs());
            next += pace;
            const std::vector<unsigned> before = capture.grab();
            const double pressedAt = nowMs();
            XTestFakeKeyEvent(dpy, code, True, CurrentTime);
            XFlush(dpy);
            double took = -1;
            while (nowMs() - pressedAt < timeoutMs) {
                if (changedColumns(before, capture.grab(), capture.width()) >= GlyphColumns) {
                    took = nowMs() - pressedAt;
                    break;
                }
                sleepMs(PollMs);
            }
            XTestFakeKeyEvent(dpy, code, False, CurrentTime);
            XSync(dpy, False);
            std::printf(k ? " %.3f" : "%.3f", took);
            if (next < nowMs())
                next = nowMs() + pace;
        }
    }
    std::printf("\n");
    std::fflush(stdout);
    XCloseDisplay(dpy);
    return 0;
}
