// SPDX-License-Identifier: GPL-3.0-or-later
#include "Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <unistd.h>

namespace {

// Answers questions about processes by reading /proc afresh on each call. The stat line is split
// into fields, procStat picks out the state and start time, and the functions in Process compare
// those with a stamp or an age. Start times count from boot, so a stamp also carries the boot id,
// without which a process from an earlier boot could match. A file that cannot be opened gives an
// empty value instead of an error.
QString bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll().trimmed());
}

QByteArray readProcFile(const QString &pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/<pid>/stat from the state (field 3) on: the command name in parentheses
// before it may itself hold spaces and parentheses.
QList<QByteArray> statFields(const QString &pid)
{
    const QByteArray line = readProcFile(pid, "stat");
    // Searching from the end finds the parenthesis that closes the name even if the name contains
    // one. For "7 (a b) S 1" it is at index 6, and skipping two characters starts the list at "S".
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
}

// Field 22 of the stat line, the start time in clock ticks since boot.
constexpr int StartedField = 19;

struct ProcStat
{
    bool found = false;
    char state = 0;
    qint64 started = 0;
};

ProcStat procStat(const QString &pid)
{
    ProcStat stat;
    const QList<QByteArray> fields = statFields(pid);
    // A process that is already gone gives no fields, so found stays false and callers must check
    // it before the other members.
    if (fields.size() <= StartedField)
        return stat;
    stat.found = true;
    stat.state = fields.at(0).isEmpty() ? 0 : fields.at(0).at(0);
    stat.started = fields.at(StartedField).toLongLong();
    return stat;
}

bool ended(char state)
{
    return state == 'Z' || state == 'X';
}

QByteArray environmentValue(const QByteArray &environ, const QByteArray &name)
{
    for (const QByteArray &entry : environ.split('\0')) {
        // The '=' is part of the match, so that looking for HOME does not stop at HOMEPAGE=/x.
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    }
    return QByteArray();
}

} // namespace

namespace Process {

ProcessStamp self()
{
    return { QCoreApplication::applicationPid(), procStat(QStringLiteral("self")).started,
        bootId() };
}

bool isRunning(const ProcessStamp &process)
{
    if (process.boot != bootId())
        return false;
    const ProcStat stat = procStat(QString::number(process.pid));
    return stat.found && stat.started == process.started && !ended(stat.state);
}

bool childRunning(qint64 pid)
{
    const ProcStat stat = procStat(QString::number(pid));
    return stat.found && !ended(stat.state);
}

bool sameProgramStarting(const QString &program, double seconds)
{
    QFile uptimeFile(QStringLiteral("/proc/uptime"));
    if (!uptimeFile.open(QIODevice::ReadOnly))
        return false;
    const double uptime = uptimeFile.readAll().split(' ').value(0).toDouble();
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    const QByteArray home = qgetenv("HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // A program replaced since it started shows as "<name> (deleted)".
    const QString replaced = program + QStringLiteral(" (deleted)");
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        const QString name
            = QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget())
                  .fileName();
        if (name != program && name != replaced)
            continue;
        const ProcStat stat = procStat(entry);
        // Both times count from boot, so their difference is the age: at 100 ticks per second, a
        // start of 250000 with an uptime of 2503.5 gives 3.5 seconds, which passes a limit of 5.
        if (!stat.found || uptime - double(stat.started) / ticks > seconds)
            continue;
        const QByteArray environ = readProcFile(entry, "environ");
        if (environmentValue(environ, "HOME") == home
            && environmentValue(environ, "XDG_DATA_HOME") == dataHome)
            return true;
    }
    return false;
}

} // namespace Process
