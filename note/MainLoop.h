// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QTimer>

#include <functional>

class GripWindow;

// The note's event pump. A pass reads the cursor, makes the window follow it while the grip is
// held, and dispatches the waiting events. While the grip is not held a pass blocks until an
// event arrives, so an idle note uses no CPU; while it is held, every pointer motion wakes a pass,
// and a timer at the display's refresh rate (and no faster) wakes it when nothing else does.
class MainLoop
{
public:
    using CursorSource = std::function<QPoint()>;

    explicit MainLoop(GripWindow &window, CursorSource cursor = {});

    // One pass. With wait false it never blocks, so a test can drive passes one by one.
    void pass(bool wait = true);
    [[noreturn]] void run();

    // The grip timer's interval for a display of the given refresh rate (Hz; 60 when unknown).
    static int gripWakeMs(qreal refreshRate);

private:
    GripWindow &m_window;
    CursorSource m_cursor;
    QTimer m_gripWake;
};
