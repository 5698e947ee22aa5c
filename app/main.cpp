#include "app/Begin.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plinnet"));
    QApplication::setOrganizationName(QStringLiteral("Ventrask"));
    QApplication::setQuitOnLastWindowClosed(false);
    Begin();
}
