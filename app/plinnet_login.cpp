// plinnet-login: run once at login (from the desktop's autostart). It opens again, one after
// the other, the notes that were open when the last session ended, then ends. It has no window
// of its own: each note is a copy of plinnet that takes its saved note through "IsNew".

#include "app/DesktopHost.h"
#include "savednotes/LoginNotes.h"
#include "savednotes/SettingsKeys.h"
#include "services/DesktopSettingsService.h"
#include "services/SqliteStateStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

// How long a copy may take to take its note: a login is a busy moment.
constexpr int PauseMs = 50;
constexpr int PatienceMs = 20000;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Every user's login runs this; one who never used Plinnet gets no store from it.
    if (!QFileInfo::exists(SqliteStateStore::defaultPath()))
        return 0;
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
    // Never through a shell, and with no arguments: the note takes its saved note from the store.
    launcher.startCopy = [&program] {
        QProcess copy;
        copy.setProgram(program);
        if (copy.startDetached())
            return true;
        std::fprintf(stderr, "plinnet-login: cannot start %s: %s\n", qPrintable(program),
            qPrintable(copy.errorString()));
        return false;
    };
    launcher.pause = [] { QThread::msleep(PauseMs); };
    launcher.patience = PatienceMs / PauseMs;
    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(settings, launcher);
    return outcome.stopped ? 1 : 0;
}
