#include "Fail.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

void failAndExit(const QString &message)
{
    std::fprintf(stderr, "plinnet: %s\n", qPrintable(message));
    std::fflush(stderr);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QStringLiteral("Plinnet"), message);
    std::_Exit(1);
}
