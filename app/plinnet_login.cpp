// plinnet-login: run once at login (from the desktop's autostart). It opens again, one after
// the other, the notes that were open when the last session ended, then ends. It has no window
// of its own: each note is a copy of plinnet that takes its saved note through "IsNew".

#include "app/DesktopHost.h"
#include "app/SystemEnd.h"
#include "savednotes/Drafts.h"
#include "savednotes/LoginNotes.h"
#include "savednotes/SettingsKeys.h"
#include "services/DesktopSettingsService.h"
#include "services/SqliteStateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// How long a copy may take to take its note: a login is a busy moment.
constexpr int PauseMs = 50;
constexpr int PatienceMs = 20000;
// A note younger than this may still be starting and about to read "IsNew".
constexpr double StartSeconds = 10.0;

volatile std::sig_atomic_t s_ending = 0;

void onSignal(int)
{
    s_ending = 1;
}

// The end of the session may come while a note is being handed over: the companion then
// withdraws the hand-over it has pending and ends, rather than leave it for a note that never
// comes.
void catchSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : { SIGTERM, SIGHUP, SIGINT })
        ::sigaction(sig, &action, nullptr);
    const sigset_t caught = SystemEnd::endingSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

// Starts a note, never through a shell and with no arguments: it takes its saved note from the
// store. It starts in a session of its own, with the signals that end it held back until it can
// handle them, so that a logout as it starts does not keep it from its note. Its process id, or
// 0 when it could not be started.
qint64 startCopy(const QString &program)
{
    qint64 pid = 0;
    const int error = DesktopHost::spawn(program, &pid);
    if (error == 0)
        return pid;
    std::fprintf(
        stderr, "plinnet-login: cannot start %s: %s\n", qPrintable(program), std::strerror(error));
    return 0;
}

// One companion at a time: a second one, started while the first is at work, would hand the
// same list over in between and the numbers would shift under both. The first one opens every
// mark, so the second has nothing to do. The lock goes with the process.
bool firstCompanion(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/<pid>/stat from the state on; the command name may hold spaces.
QList<QByteArray> statFields(qint64 pid)
{
    const QByteArray line = readProcFile(pid, "stat");
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
}

// A copy that ended stays a zombie, our child, until the companion ends.
bool running(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return !fields.isEmpty() && fields.first() != "Z" && fields.first() != "X";
}

QByteArray environmentValue(const QByteArray &environ, const QByteArray &name)
{
    for (const QByteArray &entry : environ.split('\0')) {
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    }
    return QByteArray();
}

// A note of this user with this store (the same home and data folder) that started moments ago.
// Other users' processes do not show their program, nor their environment.
bool noteStarting()
{
    QFile uptimeFile(QStringLiteral("/proc/uptime"));
    if (!uptimeFile.open(QIODevice::ReadOnly))
        return false;
    const double uptime = uptimeFile.readAll().split(' ').value(0).toDouble();
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    const QByteArray home = qgetenv("HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        // A program replaced since it started shows as "plinnet (deleted)".
        const QString program
            = QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget())
                  .fileName();
        if (program != QLatin1String("plinnet") && program != QLatin1String("plinnet (deleted)"))
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() < 20 || uptime - fields.at(19).toDouble() / ticks > StartSeconds)
            continue;
        const QByteArray environ = readProcFile(pid, "environ");
        if (environmentValue(environ, "HOME") == home
            && environmentValue(environ, "XDG_DATA_HOME") == dataHome)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    catchSignals();
    QCoreApplication app(argc, argv);
    // Every user's login runs this; one who never used Plinnet gets no store from it.
    const QString store = SqliteStateStore::defaultPath();
    if (!QFileInfo::exists(store))
        return 0;
    if (!firstCompanion(QFileInfo(store).absolutePath())) {
        std::fprintf(stderr, "plinnet-login: another plinnet-login is opening the notes\n");
        return 0;
    }
    // The store and the preferences as a note sees them; the companion never plays a sound nor
    // shows a caption.
    DesktopSettingsService settings(SettingsKeys::preferenceNames());
    if (!settings.open()) {
        std::fprintf(stderr, "plinnet-login: %s\n", qPrintable(settings.errorString()));
        return 1;
    }
    // Turned off, the marks of the last session are dropped, so that turning it on again later
    // does not bring back notes from long ago.
    if (!LoginNotes::isOn(settings))
        return LoginNotes::clear(settings) ? 0 : 1;

    const QString program = DesktopHost::copyPath(QCoreApplication::applicationDirPath());
    LoginNotes::Launcher launcher;
    launcher.startCopy = [&program] { return startCopy(program); };
    launcher.copyRunning = running;
    launcher.noteStarting = noteStarting;
    launcher.ownerRunning = &Drafts::isRunning;
    launcher.pause = [] { QThread::msleep(PauseMs); };
    launcher.ending = [] { return s_ending != 0; };
    launcher.patience = PatienceMs / PauseMs;
    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(settings, launcher);
    return outcome.stopped ? 1 : 0;
}
