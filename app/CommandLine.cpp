// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "app/SessionPlatform.h"
#include "services/ProgramName.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace CommandLine {

namespace {

// Gives an option both its spellings, without dashes: the form in which QCommandLineOption takes
// them and optionNames() reports them.
QStringList names(const char *letter, const char *word)
{
    return { QLatin1String(letter), QLatin1String(word) };
}

// The options the parser reads; usage() describes them.
struct Options
{
    const QCommandLineOption help { names("h", "help") };
    const QCommandLineOption version { names("v", "version") };
    const QCommandLineOption list { names("l", "list") };
    const QCommandLineOption json { QStringLiteral("json") };
    // The third argument, a value name, is what makes an option take a value; the options without
    // one are plain flags.
    const QCommandLineOption exportTo { names("e", "export"), QString(), QStringLiteral("DIR") };
    // A flag although it needs files: they arrive as positional arguments, so one --import can be
    // followed by several.
    const QCommandLineOption import { names("i", "import") };
    const QCommandLineOption restoreDeleted { QStringLiteral("restore-deleted") };
    const QCommandLineOption text { names("t", "text"), QString(), QStringLiteral("TEXT") };
    const QCommandLineOption open { QStringLiteral("open"), QString(), QStringLiteral("N") };
    const QCommandLineOption listOpen { QStringLiteral("list-open") };
    const QCommandLineOption showAll { QStringLiteral("show-all") };
    const QCommandLineOption hideAll { QStringLiteral("hide-all") };
    const QCommandLineOption closeAll { QStringLiteral("close-all") };
    const QCommandLineOption syncFolder { QStringLiteral("sync-folder"), QString(),
        QStringLiteral("DIR") };
    const QCommandLineOption syncStatus { QStringLiteral("sync-status") };
};

// Turns a reason into a request that run() answers with the reason and the usage on standard
// error, and with the status BadArguments.
Request refused(const QString &why)
{
    Request r;
    r.action = Action::Error;
    r.error = why;
    return r;
}

Request only(Action action)
{
    Request r;
    r.action = action;
    return r;
}

// Why the options given cannot go together; empty when they can.
QString clash(const QCommandLineParser &parser, const Options &o)
{
    // Counts options, not occurrences: --list given twice still counts once.
    int actions = 0;
    for (const QCommandLineOption *option : { &o.list, &o.exportTo, &o.import, &o.text }) {
        if (parser.isSet(*option))
            ++actions;
    }
    // This check and the next come before the general one, so that their own messages are the ones
    // shown: --open with --list gives one action, which the test for more than one would let
    // through.
    if (parser.isSet(o.restoreDeleted) && actions > 0)
        return QStringLiteral("--restore-deleted goes alone.");
    if (parser.isSet(o.open) && actions > 0)
        return QStringLiteral("--open goes alone: no other action with it.");
    if (actions > 1)
        return QStringLiteral("Only one of --list, --export, --import and --text at a time.");
    // Only --import takes positional arguments; "--list notes.txt" is refused here rather than the
    // file being silently ignored.
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty() && !parser.isSet(o.import))
        return QStringLiteral("Unexpected argument '%1'.").arg(positional.first());
    if (parser.isSet(o.json) && !parser.isSet(o.list))
        return QStringLiteral("--json goes with --list.");
    return QString();
}

// --open N: a number as --list shows it. Too large for any list, it is still one; whether it is
// in the list only the store tells.
Request openRequest(const QString &number)
{
    // The test for empty is needed because all_of is true of an empty range. Comparing with '0' to
    // '9' also refuses what toInt() would accept, such as "+5" or " 5".
    const bool digits = !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digits) {
        return refused(QStringLiteral("'%1' is not the number of a saved note: '--open' takes "
                                      "one as --list shows it.")
                           .arg(number));
    }
    Request r = only(Action::Open);
    bool fits = false;
    // With digits only, toInt() fails just on overflow, and then gives 0. "99999999999" becomes
    // 2147483647 instead, beyond any qint16 count, so listed() finds it is not in the list. "0"
    // passes here too and is turned down there, where numbers start at 1.
    r.number = number.toInt(&fits);
    if (!fits)
        r.number = std::numeric_limits<int>::max();
    return r;
}

// --sync-folder DIR (an empty DIR turns sync off) and --sync-status, each alone; nothing when
// neither is given.
std::optional<Request> syncRequest(const QCommandLineParser &parser, const Options &o)
{
    const bool folder = parser.isSet(o.syncFolder);
    if (!folder && !parser.isSet(o.syncStatus))
        return std::nullopt;
    // What is left once both sync options are taken out is some other option, --json included.
    // removeAll drops repeats as well, so --sync-folder given twice is accepted and the last value
    // counts.
    QStringList names = parser.optionNames();
    names.removeAll(QStringLiteral("sync-folder"));
    names.removeAll(QStringLiteral("sync-status"));
    if ((folder && parser.isSet(o.syncStatus)) || !names.isEmpty()
        || !parser.positionalArguments().isEmpty())
        return refused(QStringLiteral("--sync-folder and --sync-status go alone."));
    if (!folder)
        return only(Action::SyncStatus);
    Request r = only(Action::SyncFolder);
    // constLast() needs a list that is not empty: parse() has already failed if the option came
    // without a value.
    r.syncFolder = parser.values(o.syncFolder).constLast();
    // The parser takes whatever follows as the value, so "--sync-folder --sync-status" arrives
    // here as a folder called --sync-status. A folder whose name does begin with a dash can be
    // given as ./-name. An empty value passes, since it turns sync off.
    if (r.syncFolder.startsWith(QLatin1Char('-')))
        return refused(QStringLiteral("Missing folder after '--sync-folder'."));
    return r;
}

// The one action the options ask for (none: the note), with what it needs.
Request asked(const QCommandLineParser &parser, const Options &o)
{
    // Relies on clash() having run: at most one of --list, --export, --import and --text is set,
    // so the order of these branches decides nothing among them. If no branch applies, the action
    // stays Note.
    Request r;
    if (parser.isSet(o.list)) {
        r.action = Action::List;
        r.json = parser.isSet(o.json);
    } else if (parser.isSet(o.exportTo)) {
        r.action = Action::Export;
        r.folder = parser.values(o.exportTo).constLast();
        // "--export --list" would otherwise export into a folder called --list.
        if (r.folder.isEmpty() || r.folder.startsWith(QLatin1Char('-')))
            return refused(QStringLiteral("Missing folder after '--export'."));
    } else if (parser.isSet(o.import)) {
        r.action = Action::Import;
        r.files = parser.positionalArguments();
        if (r.files.isEmpty())
            return refused(QStringLiteral("Missing file after '--import'."));
    } else if (parser.isSet(o.text)) {
        r.action = Action::Text;
        r.text = parser.values(o.text).constLast();
        // The text itself stays "-" here; the flag tells that it stands for standard input. Other
        // text beginning with a dash is kept as given, unlike a folder.
        r.textFromInput = r.text == QLatin1String("-");
    } else if (parser.isSet(o.open)) {
        return openRequest(parser.values(o.open).constLast());
    }
    return r;
}

// The open notes' commands, which go alone (--list-open with --json at most); none given: the
// action is Note.
Request openNotesAsked(const QCommandLineParser &parser, const Options &o)
{
    const std::pair<const QCommandLineOption *, Action> commands[]
        = { { &o.listOpen, Action::ListOpen }, { &o.showAll, Action::ShowAll },
              { &o.hideAll, Action::HideAll }, { &o.closeAll, Action::CloseAll } };
    // Collects each name that may appear beside these commands. It is complete only after the
    // loop, so the search for other options has to follow it.
    QStringList ours { QStringLiteral("json") };
    Request r;
    int given = 0;
    for (const auto &[option, action] : commands) {
        ours += option->names();
        if (parser.isSet(*option)) {
            r.action = action;
            ++given;
        }
    }
    // Note means "not one of ours" to parse(), which then goes on to the other options.
    if (given == 0)
        return r;
    // For "--list-open -l" the names are "list-open" and "l"; "l" is not among ours, so the
    // request is refused.
    const QStringList named = parser.optionNames();
    const bool another = std::any_of(
        named.cbegin(), named.cend(), [&](const QString &name) { return !ours.contains(name); });
    if (given > 1 || another)
        return refused(QStringLiteral("--list-open, --show-all, --hide-all and --close-all go "
                                      "alone, one at a time."));
    if (!parser.positionalArguments().isEmpty())
        return refused(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    r.json = parser.isSet(o.json);
    if (r.json && r.action != Action::ListOpen)
        return refused(QStringLiteral("--json goes with --list or --list-open."));
    return r;
}

} // namespace

// Goes from the widest rule to the narrowest: unreadable arguments, help and version, the two
// groups that check their own company, then the clashes among the rest. asked() comes last because
// it counts on those checks.
Request parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Options o;
    parser.addOptions({ o.help, o.version, o.list, o.json, o.exportTo, o.import, o.text });
    parser.addOption(o.restoreDeleted);
    parser.addOption(o.open);
    parser.addOptions({ o.listOpen, o.showAll, o.hideAll, o.closeAll });
    parser.addOption(o.syncFolder);
    parser.addOption(o.syncStatus);
    // parse() only reports an error, where process() would print it and end the program. An
    // unknown option is refused even beside --help.
    if (!parser.parse(arguments))
        return refused(parser.errorText());
    // Help, then version, win over whatever else was given, before any clash is looked for.
    if (parser.isSet(o.help))
        return only(Action::Help);
    if (parser.isSet(o.version))
        return only(Action::Version);
    // A refusal has the action Error, which is not Note either, so it is returned here too.
    const Request openNotes = openNotesAsked(parser, o);
    if (openNotes.action != Action::Note)
        return openNotes;
    // Has to come before clash(), which does not look at the sync options and would let them pass
    // beside others.
    if (const std::optional<Request> sync = syncRequest(parser, o))
        return *sync;
    const QString why = clash(parser, o);
    if (!why.isEmpty())
        return refused(why);
    if (parser.isSet(o.restoreDeleted))
        return only(Action::RestoreDeleted);
    return asked(parser, o);
}

// The options carry no descriptions of their own, so a change in Options has to be made in this
// text by hand. It ends with a newline, and run() prints it as it is.
QString usage()
{
    return QStringLiteral(
        "Usage: plinnet [OPTION]\n"
        "With no option, opens a new note.\n"
        "\n"
        "  -l, --list            list the saved notes: number, title and first line\n"
        "      --json            with --list: a JSON array of {number, title, text}\n"
        "  -e, --export DIR      write each saved note into DIR as <title>.txt\n"
        "  -i, --import FILE...  append each file to the saved notes, titled by its name\n"
        "                        (a folder: its .txt files, oldest first); notes saved\n"
        "                        already are skipped\n"
        "      --restore-deleted bring back the notes of the last Delete All\n"
        "  -t, --text TEXT       open a new note holding TEXT (- reads standard input);\n"
        "                        returns once the note shows\n"
        "      --open N          reopen saved note N (as --list numbers them) in a new\n"
        "                        note; returns once the note shows\n"
        "      --list-open       list the open notes: process id, hidden or shown, title\n"
        "                        (with --json: a JSON array of {pid, title, hidden})\n"
        "      --show-all        bring every open note back from the tray, and raise it\n"
        "      --hide-all        hide every open note to the tray\n"
        "      --close-all       close every open note, saving it as its close command does\n"
        "      --sync-folder DIR mirror the saved notes in DIR, a folder that a sync tool\n"
        "                        keeps the same on other computers (\"\": stop)\n"
        "      --sync-status     show the sync folder, its files and what it waits for\n"
        "  -h, --help            show this help and exit\n"
        "  -v, --version         show the version and exit\n"
        "\n"
        "--list-open, --show-all, --hide-all and --close-all find the open notes on the\n"
        "session bus. They exit with 0 when every open note did it (or none is open), 1\n"
        "when the session bus cannot be reached or a note did not do it, 2 when the\n"
        "arguments cannot be read.\n");
}

// Without a newline at the end; run() adds it.
QString version()
{
    return QStringLiteral("%1 %2").arg(
        QLatin1String(ProgramName::Executable), QLatin1String(PLINNET_VERSION));
}

// A platform named in the environment decides alone; only without one does either kind of display
// do.
bool displayUsable(const DisplayEnvironment &env, bool (*xServerReachable)(const char *display))
{
    const auto isSet = [](const char *value) { return value && *value; };
    // The platform's name can be followed by a colon and parameters, which are cut off. A null or
    // empty variable gives an empty name: split() still returns one element, so first() is valid.
    const QByteArray platform = QByteArray(env.qpaPlatform).split(':').first();
    // The test for a set value comes first, so xServerReachable never gets null. A display without
    // a local socket counts as usable without having been reached.
    const bool x11 = isSet(env.display)
        && (xServerReachable(env.display) || SessionPlatform::localSocket(env.display).empty());
    // Only looks at whether the variable is set; no connection is tried.
    const bool wayland = isSet(env.waylandDisplay);
    // With xcb asked for, a Wayland display does not help: if only WAYLAND_DISPLAY is set, the
    // answer is no.
    if (platform == "xcb")
        return x11;
    if (platform.startsWith("wayland"))
        return wayland;
    // offscreen, vnc, eglfs...: a platform that needs neither.
    if (!platform.isEmpty())
        return true;
    return x11 || wayland;
}

bool displayUsable()
{
    // The pointers belong to the environment and are used at once, before anything here could
    // change it; an unset variable stays null.
    DisplayEnvironment env;
    env.qpaPlatform = std::getenv("QT_QPA_PLATFORM");
    env.display = std::getenv("DISPLAY");
    env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return displayUsable(env, SessionPlatform::xServerReachable);
}

// Names --text and --open as the exceptions because they open a window, as run() shows by carrying
// out neither. A new option that needs a display belongs in this text as well.
QString noDisplay()
{
    return QStringLiteral("no display to open a note on: neither DISPLAY nor WAYLAND_DISPLAY "
                          "names one that is there. --list, --export, --import and the other "
                          "options but --text and --open work without one; see --help.");
}

} // namespace CommandLine
