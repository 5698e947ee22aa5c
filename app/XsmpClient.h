// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// The note as a client of the X session manager (XSMP, through libSM), in place of Qt's own.
// Qt's client registers inside QApplication's constructor and waits there for the manager's
// answer, however long it takes, with signals unheard meanwhile; and it leaves a connection that
// breaks to libICE, whose handlers end the process with exit(1). Here the connection is made on a
// thread of its own once the window is up, and a manager that goes away only leaves the note
// without one: the note stays open.
namespace XsmpClient {

// Before QApplication: takes the manager's address (SESSION_MANAGER) out of the environment, so
// that Qt's client never starts.
void takeAddressFromQt();
// After QApplication: puts the address back for the notes this one starts.
void giveAddressBack();

// Connects to the manager, where there is one. onSave runs when it asks the note to save
// (before a logout, which may still be called off, or at a checkpoint), and is answered when it
// returns; onEnd when it ends the session. Both run on the GUI thread. Once only.
void start(std::function<void()> onSave, std::function<void()> onEnd);

} // namespace XsmpClient
