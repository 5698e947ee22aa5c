// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavePlayer.h"

#include "ProgramName.h"
#include "ServicesLog.h"
#include "platform/Spawn.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

WavePlayer::WavePlayer(QString helperPath)
    : m_helper(std::move(helperPath))
{
}

QString WavePlayer::defaultHelperPath()
{
    return ProgramName::besideProgram(
        QCoreApplication::applicationDirPath(), ProgramName::SoundHelper);
}

void WavePlayer::play(const QString &path)
{
    if (m_held)
        m_queue << path;
    else
        start(path);
}

void WavePlayer::release()
{
    m_held = false;
    const QStringList queued = std::exchange(m_queue, {});
    for (const QString &path : queued)
        start(path);
}

void WavePlayer::start(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        qCWarning(lcServices, "sound file %s not found, playing nothing", qPrintable(path));
        return;
    }
    // Never through a shell: the file name is passed as it stands.
#ifdef Q_OS_LINUX
    // Not QProcess::startDetached, which forks the whole note twice and waits for the helper to
    // start: a sound asked for as the window comes back would hold up its showing.
    const bool started
        = Spawn::startBeside(m_helper, { file.absoluteFilePath() }, Spawn::EndingSignals::Default)
        == 0;
#else
    const bool started = QProcess::startDetached(m_helper, { file.absoluteFilePath() });
#endif
    if (!started)
        qCWarning(lcServices, "cannot start %s, playing no sound", qPrintable(m_helper));
}
