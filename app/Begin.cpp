#include "Begin.h"

#include "app/DesktopHost.h"
#include "app/Fail.h"
#include "app/SystemEnd.h"
#include "note/frmMain.h"
#include "services/QtTrayService.h"
#include "services/SqliteSettingsService.h"

#include <QObject>

void Begin()
{
    // The services live as long as the process: they are never destroyed, since the process
    // ends from inside the main loop.
    auto *settings = new SqliteSettingsService;
    if (!settings->open())
        failAndExit(QObject::tr("Plinnet cannot open its notes store.\n\n%1")
                            .arg(settings->errorString()));
    // Nothing but the window itself runs until the window is up.
    settings->holdBackgroundWork();
    auto *tray = new QtTrayService;
    auto *host = new DesktopHost([settings] { settings->close(); });
    auto *form = new frmMain(*settings, *tray, *host);
    // However the system ends the note, it closes the way the close command does: saved first.
    SystemEnd::install([form] { form->close(); });
    QObject::connect(form, &frmMain::shownOnScreen, [settings] { settings->releaseBackgroundWork(); });
    form->Form_Load();
}
