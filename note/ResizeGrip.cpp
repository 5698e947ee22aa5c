// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResizeGrip.h"

#include <QEvent>
#include <QWidget>

// Watches the grip's mouse events and reports it held on a press or double-click and let go on a
// release; the filter returns false, so the grip still gets them.
ResizeGrip::ResizeGrip(QWidget *grip)
    : QObject(grip)
{
    grip->installEventFilter(this);
}

bool ResizeGrip::eventFilter(QObject *, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double-click
        emit heldChanged(true);
        break;
    case QEvent::MouseButtonRelease:
        emit heldChanged(false);
        break;
    default:
        break;
    }
    return false;
}
