// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fail.h"

#include "app/NoteStart.h"
#include "app/SystemEnd.h"
#include "app/Terminal.h"
#include "services/ProgramName.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>

void failAndExit(const QString &message)
{
    tellAtTerminal(ProgramName::Executable, message);
    // The command that started the note returns now, rather than wait for the message to be read.
    NoteStart::tellCannotShow(message);
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QMessageBox box(
            QMessageBox::Critical, QLatin1String(ProgramName::Title), message, QMessageBox::Ok);
        // Ended from outside meanwhile (a logout, `kill`), the note goes as if the message had
        // been read: it has nothing to keep.
        SystemEnd::whenSignalled(&box, [&box] { box.reject(); });
        box.exec();
    }
    std::_Exit(1);
}
