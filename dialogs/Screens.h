// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Which monitor a note and its windows belong on.
namespace Screens {

// Of areas, the index of the smallest that holds p, or -1. Monitors made with
// `xrandr --setmonitor` lie inside the screen of their whole output, and Qt lists that one first.
qsizetype smallestHolding(const QList<QRect> &areas, const QPoint &p);

// The screen that holds a point of the desktop; the primary screen where none does.
QScreen *at(const QPoint &global);
// The screen that holds the pointer. With one screen, that one, without asking the window system
// where the pointer is.
QScreen *underPointer();
// The screen that holds the middle of a window.
QScreen *holding(const QWidget *window);

// Places window, at its current size, centred on the screen that holds note (with no note, the
// screen that holds the pointer). The client area is centred: its frame is not known before the
// window manager has framed it.
void centreOnScreenOf(QWidget *window, const QWidget *note);

} // namespace Screens
