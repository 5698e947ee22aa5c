// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if defined(PLINNET_HAS_XCB) && QT_CONFIG(xcb)
#define PLINNET_X11_HINTS 1
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>
#endif

namespace {

#ifdef PLINNET_X11_HINTS

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Adds the skip states to the unmapped window's _NET_WM_STATE, keeping what is there; Qt merges
// its own states in the same way when it maps the window.
void addSkipStates(QWidget *window)
{
    // The offscreen platform answers as an X11 application too, but without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skips { internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        internAtom(connection, "_NET_WM_STATE_SKIP_PAGER") };

    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *value = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            atoms.assign(value, value + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (const xcb_atom_t skip : skips) {
        if (skip != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), skip) == atoms.end())
            atoms.push_back(skip);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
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
            addSkipStates(static_cast<QWidget *>(watched));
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

} // namespace DesktopHints
