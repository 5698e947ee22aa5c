#include "NoteHost.h"

#include <QCoreApplication>

void NoteHost::copyNotStarted(QWidget *parent, const QString &error)
{
    warning(parent, QStringLiteral("Plinnet"),
        QCoreApplication::translate("NoteHost", "A new note could not be started. %1").arg(error));
}
