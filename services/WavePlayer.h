// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Plays wave files in a short-lived helper process beside the program, so the note never loads
// the sound libraries. Sounds asked for while held wait until release(): the note holds them
// until its window is up, so that nothing competes with its first showing.
class WavePlayer
{
public:
    explicit WavePlayer(QString helperPath);

    // Starts the sound, or queues it while held; returns at once either way.
    void play(const QString &path);
    void hold() { m_held = true; }
    void release();

    // The helper's path beside the program.
    static QString defaultHelperPath();

private:
    void start(const QString &path);

    QString m_helper;
    bool m_held = false;
    QStringList m_queue;
};
