#pragma once

#include <QPoint>
#include <QTimer>

#include <functional>

class GripWindow;

// The note's event pump. A pass reads the cursor, makes the window follow it while the grip is
// held, and dispatches the waiting events. While the grip is not held a pass blocks until an
// event arrives, so an idle note uses no CPU; while it is held, a short timer wakes the pass often
// enough to follow the cursor smoothly.
class MainLoop
{
public:
    using CursorSource = std::function<QPoint()>;

    explicit MainLoop(GripWindow &window, CursorSource cursor = {});

    // One pass. With wait false it never blocks, so a test can drive passes one by one.
    void pass(bool wait = true);
    [[noreturn]] void run();

    static constexpr int GripWakeMs = 8;

private:
    GripWindow &m_window;
    CursorSource m_cursor;
    QTimer m_gripWake;
};
