// SPDX-License-Identifier: GPL-3.0-or-later
// plinnet-login: run once at login (from the desktop's autostart). It opens again, one after
// the other, the notes that were open when the last session ended, then ends. It has no window
// of its own: each note is a copy of plinnet that takes its saved note through "IsNew".

#include "app/Terminal.h"
#include "platform/Process.h"
#include "platform/Spawn.h"
#include "savednotes/Drafts.h"
#include "savednotes/LoginNotes.h"
#include "savednotes/Preferences.h"
#include "services/IniPreferences.h"
#include "services/ProgramName.h"
#include "services/SettingsService.h"
#include "store/SqliteStateStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// How long a copy may take to take its note: a login is a busy moment.
constexpr int PauseMs = 50;
constexpr int PatienceMs = 20000;
// A note younger than this may still be starting and about to read "IsNew".
constexpr double StartSeconds = 10.0;

// The companion's own words; the saved-notes layer's go to the log.
void tell(const QString &words)
{
    tellAtTerminal(ProgramName::LoginCompanion, words);
}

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
    const sigset_t caught = Spawn::endingSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

// Starts a note, never through a shell and with no arguments: it takes its saved note from the
// store. It starts in a session of its own, with the signals that end it held back until it can
// handle them, so that a logout as it starts does not keep it from its note. Its process id, or
// 0 when it could not be started.
qint64 startCopy(const QString &program)
{
    qint64 pid = 0;
    const int error = Spawn::start(program, &pid);
    if (error == 0)
        return pid;
    tell(QStringLiteral("cannot start %1: %2")
             .arg(program, QString::fromLocal8Bit(std::strerror(error))));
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

// The preferences as a note reads them. The companion never plays a sound nor shows a caption.
class LoginSettings : public SettingsService
{
public:
    QVariant GetValue(const QString &, const QString &section, const SettingsKey &key,
        const QVariant &defaultValue = QVariant()) override
    {
        return m_preferences.value(section, key.storedKey(), defaultValue);
    }
    bool SaveValue(const QString &, const QString &, const SettingsKey &, const QVariant &) override
    {
        return false;
    }
    void PlayWave(const QString &) override { }
    void ApplyCaptions(QWidget *) override { }

private:
    IniPreferences m_preferences;
};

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
        tell(QStringLiteral("another %1 is opening the notes")
                 .arg(QLatin1String(ProgramName::LoginCompanion)));
        return 0;
    }
    // The store and the preferences as a note sees them.
    LoginSettings settings;
    SqliteStateStore notes;
    if (!notes.open()) {
        tell(notes.lastError());
        return 1;
    }
    // Turned off, the marks of the last session are dropped, so that turning it on again later
    // does not bring back notes from long ago.
    if (!Preferences::reopenAtLogin(settings))
        return LoginNotes::dropAllMarks(notes) ? 0 : 1;

    const QString program = ProgramName::besideProgram(
        QCoreApplication::applicationDirPath(), ProgramName::Executable);
    LoginNotes::Launcher launcher;
    launcher.startCopy = [&program] { return startCopy(program); };
    launcher.copyRunning = &Process::childRunning;
    launcher.noteStarting
        = [] { return Process::sameProgramStarting(ProgramName::Executable, StartSeconds); };
    launcher.ownerRunning = &Drafts::isRunning;
    launcher.pause = [] { QThread::msleep(PauseMs); };
    launcher.ending = [] { return s_ending != 0; };
    launcher.patience = PatienceMs / PauseMs;
    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(notes, launcher);
    return outcome.stopped ? 1 : 0;
}
