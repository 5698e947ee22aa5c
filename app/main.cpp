#include "app/Begin.h"
#include "app/Translation.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plinnet"));
    QApplication::setOrganizationName(QStringLiteral("Ventrask"));
    QApplication::setQuitOnLastWindowClosed(false);
    Translation::install(QLocale::system().uiLanguages());
    Begin();
}
