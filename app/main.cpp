#include "app/Begin.h"
#include "app/SessionPlatform.h"
#include "app/SystemEnd.h"
#include "app/Translation.h"
#include "services/ProgramName.h"

#include <QApplication>
#include <QLocale>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
    // Before anything else: a note ended while it starts must still save what it was handed.
    SystemEnd::catchSignals();
#ifdef __GLIBC__
    // One heap for every thread: the few threads a note has (the store's opening, the display's
    // reader, the store's check) allocate little, and each heap of their own stays with the
    // process as dirty memory long after they end.
    mallopt(M_ARENA_MAX, 1);
#endif
    SessionPlatform::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(ProgramName::Title));
    QApplication::setOrganizationName(QLatin1String(ProgramName::Vendor));
    // Ties the windows to the launcher and its icon (the application id on Wayland).
    QApplication::setDesktopFileName(QStringLiteral("org.ventrask.Plinnet"));
    QApplication::setQuitOnLastWindowClosed(false);
    Translation::install(QLocale::system().uiLanguages());
    Begin();
}
