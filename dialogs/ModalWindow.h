// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDialog;

// What every modal window of a note asks of the window manager: a fixed size with a close button
// and no other, above the note (which stays above every other window), and never minimised. Some
// window managers offer to minimise any window whatever it asks for; neither the note nor the
// dialog has a taskbar button to bring it back, so the note would be left blocked with nothing on
// screen. A minimised dialog comes straight back, and brings its note back with it.
namespace ModalWindow {

// Sets the window's hints and watches it; call before showing it. The dialog's parent is its note.
void keepUp(QDialog *dialog);

} // namespace ModalWindow
