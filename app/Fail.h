// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A step that cannot go on: tells the user (a message box where a display is available, and one
// line on stderr) and ends the process with status 1, once the message is read or a signal
// comes.
[[noreturn]] void failAndExit(const QString &message);
