// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if defined(PLINNET_HAS_XCB) && QT_CONFIG(xcb)
#define PLINNET_X11_HINTS 1
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <vector>
#endif

namespace {

#ifdef PLINNET_X11_HINTS

// The three atoms the skip states need. Asked for together, so that the first show waits for
// one reply instead of three; a note has one connection for its life, so they are kept.
struct StateAtoms
{
    xcb_atom_t state = XCB_ATOM_NONE;
    std::array<xcb_atom_t, 2> skips { XCB_ATOM_NONE, XCB_ATOM_NONE };
};

const StateAtoms &stateAtoms(xcb_connection_t *connection)
{
    static const StateAtoms atoms = [connection] {
        const std::array<const char *, 3> names { "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_SKIP_PAGER" };
        std::array<xcb_intern_atom_cookie_t, 3> cookies;
        for (size_t i = 0; i < names.size(); ++i)
            cookies[i] = xcb_intern_atom(
                connection, 0, static_cast<uint16_t>(qstrlen(names[i])), names[i]);
        std::array<xcb_atom_t, 3> found;
        for (size_t i = 0; i < names.size(); ++i) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            found[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
        }
        return StateAtoms { found[0], { found[1], found[2] } };
    }();
    return atoms;
}

// Sets the skip states as the unmapped window's _NET_WM_STATE; Qt adds its own states to them
// when it maps the window. Nothing else is kept: a window manager removes the property of a
// window that is withdrawn, and reading what might be left would cost a round trip to the
// X server at every showing.
void setSkipStates(QWidget *window)
{
    // The offscreen platform answers as an X11 application too, but without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const StateAtoms &names = stateAtoms(connection);
    std::vector<xcb_atom_t> atoms;
    for (const xcb_atom_t skip : names.skips) {
        if (skip != XCB_ATOM_NONE)
            atoms.push_back(skip);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
        static_cast<xcb_window_t>(window->winId()), names.state, XCB_ATOM_ATOM, 32,
        static_cast<uint32_t>(atoms.size()), atoms.data());
}

#endif

const char FilterName[] = "skipTaskbarAndPager";

class SkipTaskbarFilter : public QObject
{
public:
    explicit SkipTaskbarFilter(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QLatin1String(FilterName));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
#ifdef PLINNET_X11_HINTS
        // A window manager drops a withdrawn window's states, so they are asked for again on every
        // show. Qt sends the show event before it maps the window; a spontaneous one comes after.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType())
            setSkipStates(static_cast<QWidget *>(watched));
#else
        Q_UNUSED(watched)
        Q_UNUSED(event)
#endif
        return false;
    }
};

} // namespace

namespace DesktopHints {

void skipTaskbarAndPager(QWidget *window)
{
    Q_ASSERT(window && window->isWindow());
    if (window->findChild<QObject *>(QLatin1String(FilterName), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new SkipTaskbarFilter(window));
}

void sendNow()
{
#ifdef PLINNET_X11_HINTS
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
#endif
}

} // namespace DesktopHints
