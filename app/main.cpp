#include "app/Begin.h"
#include "app/SessionPlatform.h"
#include "app/SystemEnd.h"
#include "app/Translation.h"
#include "services/ProgramName.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    // Before anything else: a note ended while it starts must still save what it was handed.
    SystemEnd::catchSignals();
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
