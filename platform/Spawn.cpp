// SPDX-License-Identifier: GPL-3.0-or-later
#include "Spawn.h"

#include <QFile>

#include <csignal>

#ifdef Q_OS_LINUX
#include <spawn.h>

extern char **environ;
#endif

namespace Spawn {

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : { SIGTERM, SIGHUP, SIGINT })
        sigaddset(&set, sig);
    return set;
}

#ifdef Q_OS_LINUX
int start(const QString &path, qint64 *pid)
{
    const QByteArray file = QFile::encodeName(path);
    char *argv[] = { const_cast<char *>(file.constData()), nullptr };

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A copy ended while it starts (a logout right after a saved note was chosen) handles the
    // signal once it can, rather than die of it before it has taken its note.
    const sigset_t held = endingSignals();
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attr, &held);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error = posix_spawn(&child, file.constData(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    *pid = error == 0 ? child : 0;
    return error;
}
#endif

} // namespace Spawn
