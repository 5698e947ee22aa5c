// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

// An event filter on each handle drives one shared state: a press records where the pointer and
// the window are, moves measure from there, and a release or double-click goes back to Idle. The
// filter passes every event on, so handles still act on them.
WindowDrag::WindowDrag(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void WindowDrag::addHandle(QWidget *handle)
{
    handle->installEventFilter(this);
}

void WindowDrag::startMove(Qt::MouseButtons buttons)
{
    m_state = State::Following;
    // Qt tells the window manager that the left button moves the window, so a move it starts for
    // another button would outlast that button's release.
    QWindow *handle = m_window->windowHandle();
    // Idle after a successful hand-over keeps later mouse moves here from also placing the window.
    if (buttons == Qt::LeftButton && handle && handle->startSystemMove())
        m_state = State::Idle;
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        const auto *me = static_cast<QMouseEvent *>(e);
        m_state = State::Pressed;
        // All buttons held, not just the new one: a right press while the left is down is no
        // click.
        m_pressed = me->buttons();
        m_pressAt = me->globalPosition().toPoint();
        m_windowAtPress = m_window->pos();
        break;
    }
    case QEvent::MouseMove: {
        const auto *me = static_cast<QMouseEvent *>(e);
        if (m_state == State::Idle || me->buttons() == Qt::NoButton)
            break;
        const QPoint moved = me->globalPosition().toPoint() - m_pressAt;
        if (m_state == State::Pressed && moved.manhattanLength() >= StartDistance)
            startMove(me->buttons());
        // Measured from the press, so rounding never adds up: pressed at (100,100) with the window
        // at (40,40), a pointer at (102,101) has moved 3 and puts it at (42,41).
        if (m_state == State::Following)
            m_window->move(m_windowAtPress + moved);
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *me = static_cast<QMouseEvent *>(e);
        // Read before the state is reset below.
        const bool click = m_state == State::Pressed && m_pressed == Qt::RightButton
            && me->button() == Qt::RightButton;
        m_state = State::Idle;
        if (click) {
            const auto *handle = static_cast<QWidget *>(watched);
            emit rightClicked(handle->mapTo(m_window, me->position().toPoint()));
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        // The release that follows finds Idle, so it is no right click.
        m_state = State::Idle;
        emit doubleClicked(qobject_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return false;
}
