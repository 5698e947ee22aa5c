// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// What the note asks of the desktop beyond Qt's window flags.
namespace DesktopHints {

// Keeps the window out of taskbars and pagers each time it is shown, before it is mapped. On
// X11 the tool flag alone does not: some taskbars list every window that does not ask to be
// skipped. Elsewhere the tool flag is all there is, so this does nothing.
void skipTaskbarAndPager(QWidget *window);

// Sends the requests that wait for the window system (a window hidden, an icon taken down) now,
// for a process that is about to stop handling events for a while.
void sendNow();

} // namespace DesktopHints
