// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/WavePlayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The player hands each sound to its helper process; a stand-in helper records what it got.
class tst_WavePlayer : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, so no test sees sounds recorded by another.
    void init();
    void heldSoundsWaitForRelease();
    void missingFileStartsNothing();

private:
    QStringList played() const;
    QString wav(const QString &name);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_helper;
};

void tst_WavePlayer::init()
{
    // Assigning a new directory destroys the previous one, and its files with it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_helper = m_dir->filePath(QStringLiteral("helper"));
    QFile f(m_helper);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Appends the first argument as one line to "played" beside the script, so several runs add
    // up.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/played\"\n");
    // Closing writes out the buffered script, and Linux refuses to execute a file still open for
    // writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList tst_WavePlayer::played() const
{
    QFile f(m_dir->filePath(QStringLiteral("played")));
    // The file appears only once a helper has run, so failing to open it counts as nothing played.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString tst_WavePlayer::wav(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QFile f(path);
    // Opening for writing creates an empty file, which is enough because the helper records only
    // the path.
    f.open(QIODevice::WriteOnly);
    return path;
}

void tst_WavePlayer::heldSoundsWaitForRelease()
{
    WavePlayer player(m_helper);
    // A name a shell would misread is passed as it stands.
    const QString open = wav(QStringLiteral("open $(x); 'y'.wav"));
    const QString close = wav(QStringLiteral("CLOSE.WAV"));
    player.hold();
    player.play(open);
    player.play(close);
    // Gives a helper started too early time to leave its line; an immediate check could miss it.
    QTest::qWait(200);
    QVERIFY(played().isEmpty());
    player.release();
    QTRY_COMPARE(played().size(), 2);
    // Membership is checked, not order, as two helper processes may write in either order.
    QVERIFY(played().contains(open));
    QVERIFY(played().contains(close));
    player.play(close);
    QTRY_COMPARE(played().size(), 3);
}

void tst_WavePlayer::missingFileStartsNothing()
{
    WavePlayer player(m_helper);
    player.play(m_dir->filePath(QStringLiteral("nowhere.wav")));
    // The existing file gives the test something to wait for. A line for the missing one written
    // before it would keep the lists from matching.
    player.play(wav(QStringLiteral("there.wav")));
    QTRY_COMPARE(played(), QStringList { m_dir->filePath(QStringLiteral("there.wav")) });
}

QTEST_GUILESS_MAIN(tst_WavePlayer)
#include "tst_waveplayer.moc"
