// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardAway.h"

#include <QCoreApplication>
#include <QWidget>

#if defined(PLINNET_HAS_XCB) && QT_CONFIG(xcb)
#define PLINNET_X11_FOCUS 1
#include <xcb/xcb.h>
#endif

KeyboardAway::KeyboardAway(QWidget *window)
    : QObject(window)
    , m_window(window)
{
#ifdef PLINNET_X11_FOCUS
    QCoreApplication::instance()->installNativeEventFilter(this);
#endif
}

KeyboardAway::~KeyboardAway()
{
#ifdef PLINNET_X11_FOCUS
    QCoreApplication::instance()->removeNativeEventFilter(this);
#endif
}

bool KeyboardAway::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    Q_UNUSED(result)
#ifdef PLINNET_X11_FOCUS
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *e = static_cast<const xcb_generic_event_t *>(message);
    if ((e->response_type & 0x7f) != XCB_FOCUS_OUT)
        return false;
    const auto *out = reinterpret_cast<const xcb_focus_out_event_t *>(e);
    // Only the pointer passing by, or the focus going to a window inside this one: the keys
    // still come here.
    if (out->detail == XCB_NOTIFY_DETAIL_POINTER || out->detail == XCB_NOTIFY_DETAIL_INFERIOR)
        return false;
    if (out->event == static_cast<xcb_window_t>(m_window->internalWinId()))
        emit away();
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}
