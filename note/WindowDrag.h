// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Moves the window with the pointer from a press on one of its handles (the background, the
// title) until the release, with any button. The move starts only once the pointer has really
// moved, so that a double-click still arrives, and a right click that does not move is a click. The
// window manager does the moving where it will (the window then trails the pointer by the few
// pixels it moved first); where it refuses, the window follows the pointer itself.
class WindowDrag : public QObject
{
    Q_OBJECT
public:
    // How far, in pixels, the pointer moves before the window does.
    static constexpr int StartDistance = 3;

    explicit WindowDrag(QWidget *window);

    void addHandle(QWidget *handle);
    bool isFollowing() const { return m_state == State::Following; }

signals:
    void doubleClicked(QWidget *handle);
    // The right button pressed and released on a handle without moving the window; at: where it
    // was released, in the window's coordinates.
    void rightClicked(QPoint at);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    enum class State { Idle, Pressed, Following };

    void startMove(Qt::MouseButtons buttons);

    QWidget *m_window;
    State m_state = State::Idle;
    Qt::MouseButtons m_pressed;
    QPoint m_pressAt;
    QPoint m_windowAtPress;
};
