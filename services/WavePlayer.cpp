#include "WavePlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

WavePlayer::WavePlayer(QString helperPath)
    : m_helper(std::move(helperPath))
{
}

QString WavePlayer::defaultHelperPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plinnet-sound");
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
        std::fprintf(
            stderr, "plinnet: sound file %s not found, playing nothing\n", qPrintable(path));
        return;
    }
    // Never through a shell: the file name is passed as it stands.
    if (!QProcess::startDetached(m_helper, { file.absoluteFilePath() }))
        std::fprintf(stderr, "plinnet: cannot start %s, playing no sound\n", qPrintable(m_helper));
}
