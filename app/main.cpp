// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Begin.h"
#include "app/CommandLine.h"
#include "app/CommandLineActions.h"
#include "app/DesktopHost.h"
#include "app/NoteStart.h"
#include "app/SessionPlatform.h"
#include "app/SystemEnd.h"
#include "app/Terminal.h"
#include "app/Translation.h"
#include "app/XsmpClient.h"
#include "savednotes/NoteFiles.h"
#include "savednotes/NoteRecord.h"
#include "services/ProgramName.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Qt's own options (-platform, -style, -reverse...) are not the note's: a text given with
// --text must never be read as one. Qt keeps the pointers, so they live as long as the process.
int s_qtArgc = 1;
char *s_qtArgv[2] = {};

QtMessageHandler s_qtHandler = nullptr;

// While QApplication connects to the display: a display that went away or refuses us ends the
// process with a word and status 1 instead of Qt's abort and its core dump.
void displayLostHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (s_qtHandler)
            s_qtHandler(type, context, message);
        return;
    }
    tellAtTerminal(ProgramName::Executable, CommandLine::noDisplay());
    NoteStart::tellCannotShow(CommandLine::noDisplay());
    std::_Exit(1);
}

// The commands that open no note: a signal ends these as it ends any command, and with no GUI
// object none of them needs a display.
int runWithoutNote(char *program, const CommandLine::Request &request)
{
    SystemEnd::letSignalsBe();
    s_qtArgv[0] = program;
    QCoreApplication app(s_qtArgc, s_qtArgv);
    QCoreApplication::setApplicationName(QLatin1String(ProgramName::Title));
    QCoreApplication::setOrganizationName(QLatin1String(ProgramName::Vendor));
    return CommandLine::run(request);
}

// The text that --text gives the new note; nothing, and the user told, when no note can open
// with it.
std::optional<QString> textToGive(const CommandLine::Request &request)
{
    if (request.textFromInput) {
        // Until the input has ended there is no text to keep: ended meanwhile (Ctrl+C at a
        // terminal), the process ends and opens nothing.
        SystemEnd::endAtOnce();
        const NoteFiles::Contents input = NoteFiles::readStandardInput();
        SystemEnd::catchSignals();
        if (!input.refusal.isEmpty()) {
            tellAtTerminal(ProgramName::Executable,
                QStringLiteral("standard input: no note opened: %1").arg(input.refusal));
            return std::nullopt;
        }
        return input.text;
    }
    if (request.text.size() > NoteRecord::MaxText) {
        tellAtTerminal(ProgramName::Executable,
            QStringLiteral("no note opened: the text is larger than a note can hold"));
        return std::nullopt;
    }
    return request.text;
}

// --text and --open: the note starts as F2 starts one, in a process and a session of its own, and
// the command returns once its window is up. What can be refused is refused here, before
// anything starts.
int startNote(char *program, const CommandLine::Request &request)
{
    if (!CommandLine::displayUsable()) {
        tellAtTerminal(ProgramName::Executable, CommandLine::noDisplay());
        return 1;
    }
    std::optional<QString> text;
    if (request.action == CommandLine::Action::Text) {
        text = textToGive(request);
        if (!text)
            return 1;
    }
    s_qtArgv[0] = program;
    QCoreApplication app(s_qtArgc, s_qtArgv);
    QCoreApplication::setApplicationName(QLatin1String(ProgramName::Title));
    QCoreApplication::setOrganizationName(QLatin1String(ProgramName::Vendor));
    const bool reopening = request.action == CommandLine::Action::Open;
    if (reopening && !CommandLine::handOverSaved(request.number))
        return 1;
    const NoteStart::Outcome started = NoteStart::startAndWait(
        DesktopHost::copyPath(QCoreApplication::applicationDirPath()), text ? &*text : nullptr);
    if (started.shown)
        return 0;
    tellAtTerminal(ProgramName::Executable, started.whyNot);
    if (reopening && started.ended)
        CommandLine::withdrawHandOver();
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything else: a note ended while it starts must still save what it was handed. A
    // signal that comes from here on waits until the note can act on it.
    SystemEnd::catchSignals();
#ifdef __GLIBC__
    // One heap for every thread: the few threads a note has (the store's opening, the display's
    // reader, the store's check) allocate little, and each heap of their own stays with the
    // process as dirty memory long after they end.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Started by --text or --open: the command waits to hear that the window is up.
    std::optional<QString> givenText = NoteStart::takeHandedOver();
    if (argc > 1) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const CommandLine::Request request = CommandLine::parse(arguments);
        if (request.action == CommandLine::Action::Text
            || request.action == CommandLine::Action::Open)
            return startNote(argv[0], request);
        return runWithoutNote(argv[0], request);
    }
    if (!CommandLine::displayUsable()) {
        tellAtTerminal(ProgramName::Executable, CommandLine::noDisplay());
        NoteStart::tellCannotShow(CommandLine::noDisplay());
        return 1;
    }

    SessionPlatform::apply();
    s_qtArgv[0] = argv[0];
    s_qtHandler = qInstallMessageHandler(displayLostHandler);
    XsmpClient::takeAddressFromQt();
    QApplication app(s_qtArgc, s_qtArgv);
    XsmpClient::giveAddressBack();
    qInstallMessageHandler(s_qtHandler);
    QApplication::setApplicationName(QLatin1String(ProgramName::Title));
    QApplication::setOrganizationName(QLatin1String(ProgramName::Vendor));
    // Ties the windows to the launcher and its icon (the application id on Wayland).
    QApplication::setDesktopFileName(QStringLiteral("org.ventrask.Plinnet"));
    QApplication::setQuitOnLastWindowClosed(false);
    Translation::install(QLocale::system().uiLanguages());
    Begin(givenText ? &*givenText : nullptr);
}
