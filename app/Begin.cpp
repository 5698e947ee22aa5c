#include "Begin.h"

#include "app/DamagedStore.h"
#include "app/DesktopHost.h"
#include "app/Fail.h"
#include "app/SystemEnd.h"
#include "note/ColorCycle.h"
#include "note/frmMain.h"
#include "savednotes/SettingsKeys.h"
#include "services/DesktopSettingsService.h"
#include "services/QtTrayService.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <thread>

namespace {

// How long the note waits for another program to let go of the store before it carries on
// without it, and tries again from its event loop: short enough that neither the window nor the
// typing waits noticeably, long enough for other notes' units, which take a few milliseconds.
constexpr int StartBusyMs = 100;
constexpr int BusyMs = 50;
// The process is ending without its window (the display is gone): no event loop will try
// again, so the last save waits longer.
constexpr int LastChanceBusyMs = 2000;

} // namespace

void Begin()
{
    // The services live as long as the process: they are never destroyed, since the process
    // ends from inside the main loop.
    auto *settings = new DesktopSettingsService(SettingsKeys::preferenceNames());
    // Nothing but the window itself runs until the window is up.
    settings->holdBackgroundWork();

    // Opening the store and moving the colour cycle on mostly wait for the disk, so they run
    // beside the building of the window rather than before it. Preferences are read here, on
    // this thread, which keeps their reader to it.
    const bool cycleOn = ColorCycle::isOn(*settings);
    bool opened = false;
    qint16 color = 0;
    bool colorWaits = false;
    DesktopSettingsService::Rescue rescue;
    settings->stateStore().setBusyTimeout(StartBusyMs);
    std::thread storeWork([&] {
        opened = settings->open();
        if (opened)
            color = ColorCycle::take(*settings, cycleOn, &colorWaits);
        // Only what SQLite reports while opening and taking the colour counts here; the full
        // check, which reads the whole store, waits until the window is up.
        if (settings->storeIsDamaged()) {
            rescue = DamagedStore::rescue(*settings);
            opened = rescue.open;
            if (opened)
                color = ColorCycle::take(*settings, cycleOn, &colorWaits);
        }
    });

    auto *tray = new QtTrayService;
    auto *host = new DesktopHost([settings] { settings->close(); });
    auto *form = new frmMain(*settings, *tray, *host);
    storeWork.join();
    if (!opened)
        failAndExit(
            QObject::tr("Plinnet cannot open its notes store.\n\n%1").arg(settings->errorString()));
    // Held by another program: the rest of the start does not wait for it again.
    settings->stateStore().setBusyTimeout(colorWaits ? 0 : StartBusyMs);
    if (colorWaits)
        form->takeColorWhenFree(cycleOn);

    // However the system ends the note, it closes the way the close command does: saved first.
    // The session manager's requests to save keep the note open.
    SystemEnd::install([form] { form->endFromOutside(); }, [form] { form->saveForSession(); },
        [form, settings] {
            settings->stateStore().setBusyTimeout(LastChanceBusyMs);
            form->saveAtLastChance();
            // Folds the journal back into the store, as every other ending does.
            settings->close();
        });
    QObject::connect(form, &frmMain::shownOnScreen, [settings, host, form, rescue] {
        settings->stateStore().setBusyTimeout(BusyMs);
        settings->releaseBackgroundWork();
        if (rescue.rescued)
            QTimer::singleShot(
                0, form, [host, form, rescue] { DamagedStore::tell(*host, form, rescue); });
        DamagedStore::watch(*settings, *host, form);
        // After the rest of the work that waited for the window.
        QTimer::singleShot(0, qApp, &SystemEnd::listenForShutdown);
    });
    form->Form_Load(color);
}
