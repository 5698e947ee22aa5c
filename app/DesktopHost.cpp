// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopHost.h"

#include "app/NoteBus.h"
#include "dialogs/ModalWindow.h"
#include "dialogs/Screens.h"
#include "platform/Spawn.h"
#include "services/ProgramName.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QShowEvent>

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

namespace {

// Some window managers (openbox among them) leave the keyboard nowhere once a message box
// closes; the note takes it back, so that its keys work without a click first.
void giveFocusBack(QWidget *parent)
{
    if (parent && parent->window()->isVisible())
        parent->window()->activateWindow();
}

} // namespace

namespace {

// Centred on the screen that holds its note, as the rename dialog is, rather than over the note,
// which sits in a corner. Its size is known only once it lays itself out, as it shows.
class NoteMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *e) override
    {
        QMessageBox::showEvent(e);
        if (!e->spontaneous())
            Screens::centreOnScreenOf(this, parentWidget());
    }
};

// A message box of the note: kept up above it, with the buttons given and nothing else.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    NoteMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    ModalWindow::keepUp(&box);
    // A close asked over the session bus learns that the note stays open, and why.
    NoteBus::messageOpens(text);
    const auto answer = QMessageBox::StandardButton(box.exec());
    giveFocusBack(parent);
    return answer;
}

} // namespace

void DesktopHost::information(QWidget *parent, const QString &title, const QString &text)
{
    ask(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

NoteHost::Answer DesktopHost::question(QWidget *parent, const QString &title, const QString &text)
{
    const auto answer = ask(parent, QMessageBox::NoIcon, title, text,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void DesktopHost::warning(QWidget *parent, const QString &title, const QString &text)
{
    ask(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QString DesktopHost::copyPath(const QString &programDirectory)
{
    return ProgramName::besideProgram(programDirectory, ProgramName::Executable);
}

bool DesktopHost::startCopy(QString *error)
{
    const QString path = copyPath(programDirectory());
    // Never through a shell: the path is run as it stands, with no arguments.
#ifdef Q_OS_LINUX
    // Not QProcess::startDetached: forking this whole process twice would add several
    // milliseconds to every new note.
    const int failed = Spawn::startBeside(path, {}, Spawn::EndingSignals::Held);
    if (failed == 0)
        return true;
    const QString reason = qt_error_string(failed);
#else
    QProcess copy;
    copy.setProgram(path);
    if (copy.startDetached())
        return true;
    const QString reason = copy.errorString();
#endif
    if (error) {
        *error = QFileInfo::exists(path)
            ? QObject::tr("%1 could not be started (%2).").arg(path, reason)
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
