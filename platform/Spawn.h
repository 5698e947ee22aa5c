// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <signal.h>

namespace Spawn {

// The signals that end a note (SIGTERM, SIGHUP, SIGINT). A program that starts a note starts it
// with them blocked: one sent before the note's main runs then waits until the note lets it
// through, instead of ending the note.
sigset_t endingSignals();

#ifdef Q_OS_LINUX
// Starts the program at path with no arguments, never through a shell, in a session of its
// own, with the ending signals held back until the program can handle them. 0 with its process
// id, or the error number.
int start(const QString &path, qint64 *pid);
#endif

} // namespace Spawn
