// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputCatchUp.h"

#include <QWidget>

#if defined(PLINNET_HAS_XCB) && QT_CONFIG(xcb)
#define PLINNET_X11_CATCH_UP 1
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#ifdef PLINNET_X11_CATCH_UP

// A server that does not answer does not hold the end up for longer.
constexpr int AnswerLimitMs = 500;

class PropertyEcho : public QObject, public QAbstractNativeEventFilter
{
public:
    PropertyEcho(QWidget *owner, xcb_window_t window, xcb_atom_t atom, std::function<void()> done)
        : QObject(owner)
        , m_owner(owner)
        , m_window(window)
        , m_atom(atom)
        , m_done(std::move(done))
    {
        qApp->installNativeEventFilter(this);
        QTimer::singleShot(AnswerLimitMs, this, [this] { finish(); });
    }
    ~PropertyEcho() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (change->window == m_window && change->atom == m_atom)
                finish();
        }
        return false;
    }

private:
    void finish()
    {
        if (!m_done)
            return;
        qApp->removeNativeEventFilter(this);
        // Not from inside the event's own handling: what done does may open a message.
        QTimer::singleShot(0, m_owner, std::move(m_done));
        m_done = nullptr;
        deleteLater();
    }

    QWidget *m_owner;
    xcb_window_t m_window;
    xcb_atom_t m_atom;
    std::function<void()> m_done;
};

// Asks the server for a change on window that comes back as an event behind every event it has
// already queued for this client; false where that cannot be asked.
bool askForEcho(QWidget *window, std::function<void()> &done)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection) || !window
        || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    static const char Name[] = "_PLINNET_INPUT_CATCH_UP";
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof Name - 1, Name), nullptr);
    if (!reply)
        return false;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    const auto id = static_cast<xcb_window_t>(window->winId());
    new PropertyEcho(window, id, atom, std::move(done));
    // Appending nothing changes nothing, but the server still tells of the change.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, atom, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    return true;
}

#endif

} // namespace

namespace InputCatchUp {

void then(QWidget *window, std::function<void()> done)
{
#ifdef PLINNET_X11_CATCH_UP
    if (askForEcho(window, done))
        return;
#else
#endif
    done();
}

} // namespace InputCatchUp
