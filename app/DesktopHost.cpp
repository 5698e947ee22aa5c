#include "DesktopHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

DesktopHost::DesktopHost(std::function<void()> beforeExit)
    : m_beforeExit(std::move(beforeExit))
{
}

QString DesktopHost::programDirectory() const
{
    return QCoreApplication::applicationDirPath();
}

QDate DesktopHost::currentDate() const
{
    return QDate::currentDate();
}

QTime DesktopHost::currentTime() const
{
    return QTime::currentTime();
}

void DesktopHost::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

NoteHost::Answer DesktopHost::question(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void DesktopHost::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

QString DesktopHost::copyPath(const QString &programDirectory)
{
#ifdef Q_OS_WIN
    return programDirectory + QStringLiteral("/Plinnet.exe");
#else
    return programDirectory + QStringLiteral("/plinnet");
#endif
}

bool DesktopHost::startCopy(QString *error)
{
    const QString path = copyPath(programDirectory());
    // Never through a shell: the path is run as it stands, with no arguments.
    QProcess copy;
    copy.setProgram(path);
    if (copy.startDetached())
        return true;
    if (error) {
        *error = QFileInfo::exists(path)
            ? QObject::tr("%1 could not be started (%2).").arg(path, copy.errorString())
            : QObject::tr("%1 does not exist.").arg(path);
    }
    return false;
}

void DesktopHost::endProcess(int status)
{
    if (m_beforeExit)
        m_beforeExit();
    std::fflush(nullptr);
    std::_Exit(status);
}
