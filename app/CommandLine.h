// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of plinnet. Without arguments it opens a new note (or the saved
// note another note handed over), as the launcher, F2 and reopening start it; the options reach
// the saved notes from a terminal, mostly without a display. Everything here runs before any
// GUI object exists. This reads the arguments; CommandLineActions.h runs what they ask without
// a display, and CommandLineOutput.h writes what it says.
namespace CommandLine {

enum class Action {
    Note, // no arguments: the note, as always
    Help,
    Version,
    List,
    Export,
    Import,
    RestoreDeleted, // the last Delete All's notes, after its Undo has gone
    Text, // a new note holding the given text
    Open, // a saved note reopened in a new note
    ListOpen, // the open notes, found on the session bus
    ShowAll,
    HideAll,
    CloseAll,
    SyncFolder, // sets the sync folder (empty: none) and brings it up to date
    SyncStatus, // what the sync folder holds and what it waits for
    Error, // the arguments could not be read: error says which one
};

// The exit status when the arguments could not be read.
inline constexpr int BadArguments = 2;

struct Request
{
    Action action = Action::Note;
    bool json = false; // --list, --list-open
    QString folder; // --export
    QStringList files; // --import
    QString text; // --text
    bool textFromInput = false; // --text -
    int number = 0; // --open: the saved note's number
    QString syncFolder; // --sync-folder: the folder, empty to turn sync off
    QString error;
};

// arguments: the program's name, then its arguments.
Request parse(const QStringList &arguments);
QString usage();
QString version();

// Whether a window can be shown: DISPLAY names an X server that is there (or one on another
// host, which only connecting would tell), or WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM names
// a platform that needs neither. xServerReachable tells about a local X display.
struct DisplayEnvironment
{
    const char *qpaPlatform = nullptr;
    const char *display = nullptr;
    const char *waylandDisplay = nullptr;
};
bool displayUsable(const DisplayEnvironment &env, bool (*xServerReachable)(const char *display));
// The same for this process's environment.
bool displayUsable();
// The line said when there is none.
QString noDisplay();

} // namespace CommandLine
