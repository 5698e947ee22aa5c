// SPDX-License-Identifier: GPL-3.0-or-later
#include "Spawn.h"

#include <QFile>

#include <csignal>

#ifdef Q_OS_LINUX
#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char **environ;

namespace {

// Above the few numbers a started program is given descriptors under.
constexpr int FirstMovedFd = 64;

} // namespace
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
    return start(path, arguments, ending, Given(), pid);
}

int start(const QString &path, const QStringList &arguments, EndingSignals ending,
    const Given &given, qint64 *pid)
{
    const QByteArray file = QFile::encodeName(path);
    QList<QByteArray> encoded;
    encoded.reserve(arguments.size());
    for (const QString &argument : arguments)
        encoded << argument.toLocal8Bit();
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
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attr, &mask);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Each descriptor first moves above every number it is given as, so that putting one in
    // place never overwrites another that is still to come.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> moved;
    for (const Given::Descriptor &d : given.descriptors) {
        const int high = ::fcntl(d.fd, F_DUPFD_CLOEXEC, FirstMovedFd);
        if (high >= 0) {
            moved.push_back(high);
            posix_spawn_file_actions_adddup2(&actions, high, d.as);
        }
    }
    if (given.quiet) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    std::vector<char *> envp;
    if (!given.environment.isEmpty()) {
        // The variable as given, never one of that name that this process has already.
        const QByteArray name = given.environment.left(given.environment.indexOf('=') + 1);
        for (char **e = environ; *e; ++e) {
            if (std::strncmp(*e, name.constData(), size_t(name.size())) != 0)
                envp.push_back(*e);
        }
        envp.push_back(const_cast<char *>(given.environment.constData()));
        envp.push_back(nullptr);
    }

    pid_t child = 0;
    const int error = posix_spawn(&child, file.constData(), &actions, &attr, argv.data(),
        envp.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    for (const int fd : moved)
        ::close(fd);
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
