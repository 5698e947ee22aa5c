// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fail.h"

#include "app/Terminal.h"
#include "services/ProgramName.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>

// Reports a fatal message at the terminal, adds a box if a QApplication exists, then ends the
// process.
void failAndExit(const QString &message)
{
    tellAtTerminal(ProgramName::Executable, message);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QLatin1String(ProgramName::Title), message);
    // Runs no destructors or exit handlers.
    std::_Exit(1);
}
