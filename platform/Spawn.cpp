// SPDX-License-Identifier: GPL-3.0-or-later
#include "Spawn.h"

#include <QFile>

#include <csignal>

#ifdef Q_OS_LINUX
#include <QCoreApplication>
#include <QSocketNotifier>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// Starts other programs with posix_spawn and collects them once they end. start encodes the
// arguments, sets the child's signal state and launches it; startBeside adds reapWhenEnded, which
// watches the child through the Qt event loop. Errors from a start come back as numbers, with 0
// for success, and a failed start leaves nothing to reap.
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
int start(const QString &path, const QStringList &arguments, EndingSignals ending, qint64 *pid)
{
    const QByteArray file = QFile::encodeName(path);
    QList<QByteArray> encoded;
    encoded.reserve(arguments.size());
    for (const QString &argument : arguments)
        encoded << argument.toLocal8Bit();
    // These pointers lead into file and encoded, so both must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<char *> argv;
    argv.reserve(size_t(encoded.size()) + 2);
    argv.push_back(const_cast<char *>(file.constData()));
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A copy ended while it starts (a logout right after a saved note was chosen) handles the
    // signal once it can, rather than die of it before it has taken its note.
    sigset_t mask;
    if (ending == EndingSignals::Held)
        mask = endingSignals();
    else
        sigemptyset(&mask);
    // Ignored signals stay ignored across an exec, so the full set is reset; otherwise the child
    // would inherit what this process ignores.
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attr, &mask);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error = posix_spawn(&child, file.constData(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    *pid = error == 0 ? child : 0;
    return error;
}

void reapWhenEnded(qint64 pid)
{
    const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (pidfd < 0)
        return;
    // A process descriptor becomes readable when its process ends, so the notifier fires then and
    // waitpid finds the child without blocking.
    auto *ended = new QSocketNotifier(pidfd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(ended, &QSocketNotifier::activated, ended, [ended, pid, pidfd] {
        ::waitpid(pid_t(pid), nullptr, WNOHANG);
        // The notifier is still emitting its signal here, so its deletion is left to the event
        // loop.
        ended->deleteLater();
        ::close(pidfd);
    });
}

int startBeside(const QString &path, const QStringList &arguments, EndingSignals ending)
{
    qint64 pid = 0;
    if (const int error = start(path, arguments, ending, &pid))
        return error;
    reapWhenEnded(pid);
    return 0;
}
#endif

} // namespace Spawn
