// SPDX-License-Identifier: GPL-3.0-or-later
#include "Begin.h"

#include "app/DamagedStore.h"
#include "app/DesktopHost.h"
#include "app/Fail.h"
#include "app/NoteBus.h"
#include "app/NoteStart.h"
#include "app/SystemEnd.h"
#include "note/DesktopHints.h"
#include "note/Palette.h"
#include "note/frmMain.h"
#include "savednotes/ColorCycle.h"
#include "savednotes/Preferences.h"
#include "services/DesktopSettingsService.h"
#include "services/QtTrayService.h"
#include "store/DamageWatch.h"
#include "store/SqliteStateStore.h"

#include <QApplication>
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// How long the note waits for another program to let go of the store before it carries on
// without it, and tries again from its event loop: short enough that neither the window nor the
// typing waits noticeably, long enough for other notes' units, which take a few milliseconds.
constexpr int StartBusyMs = 100;
constexpr int BusyMs = 50;
// The process is ending without its window (the display is gone): no event loop will try
// again, so the last save waits longer.
constexpr int LastChanceBusyMs = 2000;
// Once the work that waited for the window is done, what start-up freed goes back to the system.
constexpr int SettledMs = 1000;
// The most a note that has closed stays on, out of sight, while another program's reader keeps
// its save from reaching the store file itself; after that the next note to open the store
// folds it in.
constexpr int FoldBackWaitMs = 30000;

// Nothing of a note that has closed stays on screen while its process waits, and any signal ends
// the wait: the note is saved already.
void withdraw(TrayService &tray)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    tray.RemoveTrayIcon(nullptr, QIcon());
    DesktopHints::sendNow();
    struct sigaction action
    {
    };
    action.sa_handler = [](int) { std::_Exit(0); };
    sigemptyset(&action.sa_mask);
    for (const int signal : { SIGTERM, SIGHUP, SIGINT })
        ::sigaction(signal, &action, nullptr);
}

// What opening the store found, beside the building of the window.
struct Opening
{
    bool opened = false;
    QString whyNot;
    qint16 color = 0;
    bool colorWaits = false;
    DamagedStoreRescue::Outcome rescue;
};

// Opens the store and moves the colour cycle on, rescuing a store that SQLite reports damaged
// meanwhile. Only what SQLite reports while opening and taking the colour counts here; the full
// check, which reads the whole store, waits until the window is up.
void openStore(SqliteStateStore &store, bool cycleOn, Opening &o)
{
    o.opened = store.open();
    o.whyNot = store.lastError();
    if (o.opened)
        o.color = ColorCycle::take(store, cycleOn, Palette::Count, &o.colorWaits);
    if (store.isDamaged()) {
        o.rescue = DamagedStore::rescue(store);
        o.opened = o.rescue.open;
        o.whyNot = o.rescue.message;
        if (o.opened)
            o.color = ColorCycle::take(store, cycleOn, Palette::Count, &o.colorWaits);
    }
}

// However the system ends the note, it closes the way the close command does: saved first.
// The session manager's requests to save keep the note open.
void closeAsTheCloseCommandDoes(frmMain *form, SqliteStateStore *store)
{
    SystemEnd::install([form] { form->endFromOutside(); }, [form] { form->saveForSession(); },
        [form, store] {
            store->setBusyTimeout(LastChanceBusyMs);
            form->saveAtLastChance();
            // Folds the journal back into the store, as every other ending does.
            store->close();
        });
}

// What waits until the window is up: the sounds, the journal's folding back, the rescue's
// message, the store's full check, the shutdown watch, the note's place on the session bus and
// the sync folder.
void whenShown(DesktopSettingsService *settings, SqliteStateStore *store, DamageWatch *check,
    DesktopHost *host, frmMain *form, TrayService *tray, const DamagedStoreRescue::Outcome &rescue)
{
    QObject::connect(form, &frmMain::shownOnScreen, [settings, store, check, host, form, rescue] {
        store->setBusyTimeout(BusyMs);
        settings->releaseSounds();
        store->releaseCheckpoints();
        if (rescue.rescued)
            QTimer::singleShot(
                0, form, [host, form, rescue] { DamagedStore::tell(*host, form, rescue); });
        DamagedStore::watch(*check, *store, *host, form);
        // After the rest of the work that waited for the window.
        QTimer::singleShot(0, qApp, &SystemEnd::listenForShutdown);
#ifdef __GLIBC__
        QTimer::singleShot(SettledMs, qApp, [] { malloc_trim(0); });
#endif
    });
    // Last of all: callers on the bus find a note that is up and ready; then the sync folder,
    // whose first scan runs off this thread.
    QObject::connect(form, &frmMain::shownOnScreen, form, [form, tray] {
        QTimer::singleShot(0, form, [form, tray] {
            NoteBus::join(form, *tray);
            form->startSyncFolder();
        });
    });
}

} // namespace

void Begin(const QString *givenText)
{
    // The services live as long as the process: they are never destroyed, since the process
    // ends from inside the main loop.
    auto *settings = new DesktopSettingsService;
    auto *store = new SqliteStateStore;
    auto *check = new DamageWatch(*store);
    // Nothing but the window itself runs until the window is up: no sound, and no folding of
    // the journal back into the store.
    settings->holdSounds();
    store->holdCheckpoints();

    // Opening the store and moving the colour cycle on mostly wait for the disk, so they run
    // beside the building of the window rather than before it. Preferences are read here, on
    // this thread, which keeps their reader to it.
    const bool cycleOn = Preferences::autocolor(*settings);
    Opening o;
    store->setBusyTimeout(StartBusyMs);
    std::thread storeWork([&] { openStore(*store, cycleOn, o); });

    auto *tray = new QtTrayService;
    auto *host = new DesktopHost([store, tray] {
        // Closed and saved: no longer an open note, even while it waits below.
        NoteBus::leave();
        store->closeWaitingForFoldBack(FoldBackWaitMs, [tray] { withdraw(*tray); });
    });
    auto *form = new frmMain(*settings, *store, *tray, *host);
    // Started by --text or --open: the command returns once the window is up.
    if (NoteStart::commandWaits())
        QObject::connect(form, &frmMain::shownOnScreen, &NoteStart::tellShown);
    storeWork.join();
    if (!o.opened)
        failAndExit(QObject::tr("Plinnet cannot open its notes store.\n\n%1").arg(o.whyNot));
    // Held by another program: the rest of the start does not wait for it again.
    store->setBusyTimeout(o.colorWaits ? 0 : StartBusyMs);
    if (o.colorWaits)
        form->takeColorWhenFree(cycleOn);

    closeAsTheCloseCommandDoes(form, store);
    whenShown(settings, store, check, host, form, tray, o.rescue);
    if (givenText)
        form->giveText(*givenText);
    form->Form_Load(o.color);
}
