// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A process as the system tells it apart for as long as it runs: its id, and its start time and
// the boot, which tell it from a later process that happens to get the same id.
struct ProcessStamp
{
    qint64 pid = 0;
    qint64 started = 0;
    QString boot;

    bool operator==(const ProcessStamp &) const = default;
};

// What /proc says of processes.
namespace Process {

// This process.
ProcessStamp self();
// Whether the process the stamp names still runs (a zombie does not).
bool isRunning(const ProcessStamp &process);
// Whether a child this process started still runs: one that ended stays a zombie, our child,
// until we end.
bool childRunning(qint64 pid);
// Whether another process of this user runs the program named program (the file name), with
// the same home and data folder as ours, and started less than seconds ago. Other users'
// processes do not show their program, nor their environment.
bool sameProgramStarting(const QString &program, double seconds);

} // namespace Process
