// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <signal.h>

namespace Spawn {

// The signals that end a note (SIGTERM, SIGHUP, SIGINT). A program that starts a note starts it
// with them blocked: one sent before the note's main runs then waits until the note lets it
// through, instead of ending the note.
sigset_t endingSignals();

#ifdef Q_OS_LINUX
enum class EndingSignals { Held, Default };

// Starts the program at path with the arguments, never through a shell, in a session of its
// own, every signal at its default and the ending signals held back (Held) until the program can
// handle them. posix_spawn does not copy this process's memory first, as a fork does: a start
// takes this process well under a millisecond. 0 with its process id, or the error number.
int start(const QString &path, const QStringList &arguments, EndingSignals ending, qint64 *pid);

// What else a started program gets: descriptors of this process under numbers of its own, one
// more environment variable, and its standard streams on /dev/null rather than this process's
// (a program that outlives the command that started it keeps no pipe of the caller's open).
struct Given
{
    struct Descriptor
    {
        int fd = -1; // this process's
        int as = -1; // its number in the program
    };
    QList<Descriptor> descriptors;
    QByteArray environment; // "NAME=value"; empty: the environment as it is
    bool quiet = false;
};
int start(const QString &path, const QStringList &arguments, EndingSignals ending,
    const Given &given, qint64 *pid);

inline int start(const QString &path, qint64 *pid)
{
    return start(path, {}, EndingSignals::Held, pid);
}

// Reaps the child pid once it ends, through a process file descriptor that wakes nothing until
// then; needs a running event loop. On a kernel without process file descriptors the child is
// reaped when this process ends.
void reapWhenEnded(qint64 pid);

// start(), then reapWhenEnded(): a program that runs beside this one on its own.
int startBeside(const QString &path, const QStringList &arguments, EndingSignals ending);
#endif

} // namespace Spawn
