// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainLoop.h"

#include "note/Geometry.h"
#include "note/GripWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

// Pumps Qt's events by hand and, while the grip flag is -1, resizes the window from the cursor
// before each dispatch. The grip timer has no handler: its timeouts only end the blocking wait in
// pass.
MainLoop::MainLoop(GripWindow &window, CursorSource cursor)
    : m_window(window)
    , m_cursor(cursor ? std::move(cursor) : CursorSource([] { return QCursor::pos(); }))
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_gripWake.setInterval(gripWakeMs(screen ? screen->refreshRate() : 0));
    m_gripWake.setTimerType(Qt::PreciseTimer);
}

// Rounds up so that the timer does not outpace the display: 60 Hz gives 16.67, so 17 ms. A rate
// below 1, such as the 0 passed without a screen, counts as 60.
int MainLoop::gripWakeMs(qreal refreshRate)
{
    if (refreshRate < 1)
        refreshRate = 60;
    return qMax(1, int(std::ceil(1000 / refreshRate)));
}

void MainLoop::pass(bool wait)
{
    if (m_window.gripFlag() == -1) {
        const QSize size = Geometry::gripSize(m_cursor(), m_window.windowPosition());
        // Both are set on every pass, changed or not.
        m_window.setSizeTwips(size.width(), size.height());
        if (!m_gripWake.isActive())
            m_gripWake.start();
    } else if (m_gripWake.isActive()) {
        m_gripWake.stop();
    }

    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    // Outside exec() Qt leaves objects scheduled with deleteLater() alone; delete them here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainLoop::run()
{
    for (;;)
        pass(true);
}
