// SPDX-License-Identifier: GPL-3.0-or-later
// listops: times the saved-notes operations of one note on the real store, the one that
// $XDG_DATA_HOME points at. bench.py prepares the store and reads the milliseconds it prints.
//
//   listops menu N      opens the note menu and its saved-notes submenu N times, each time
//                       rebuilt from the store first, as before every opening; one line each
//   listops reopen      takes out the record that "IsNew" names, as a starting note does
//   listops save N      saves a 2 048-character note N times, putting the count back between
//                       saves, so every save appends to a list of the same length
#include "app/DesktopHost.h"
#include "note/NoteText.h"
#include "note/Palette.h"
#include "note/frmMain.h"
#include "savednotes/ColorCycle.h"
#include "savednotes/Preferences.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "services/DesktopSettingsService.h"
#include "services/QtTrayService.h"
#include "store/SqliteStateStore.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "listops: %s\n", what);
    std::exit(1);
}

// Runs the event loop until the widget's window is exposed and its paint is through.
void waitShown(QWidget *w)
{
    QElapsedTimer guard;
    guard.start();
    QTimer tick; // wakes the loop to check the guard when no event comes
    tick.start(100);
    while (!(w->windowHandle() && w->windowHandle()->isExposed())) {
        if (guard.elapsed() > 10000)
            die("a window was never exposed");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
}

// Runs the event loop for ms, also when no event comes (a settled note sends none).
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The services of a note process.
struct Services
{
    DesktopSettingsService settings;
    SqliteStateStore store;
};

// A note as a note process starts it, shown on the screen.
struct ShownNote
{
    explicit ShownNote(Services &services)
        : form(services.settings, services.store, tray, host)
    {
        form.startUp(ColorCycle::take(
            services.store, Preferences::autocolor(services.settings), Palette::Count));
        waitShown(&form);
    }
    QtTrayService tray;
    DesktopHost host;
    frmMain form;
};

int menu(Services &services, int times)
{
    ShownNote note(services);
    frmMain &form = note.form;
    auto *noteMenu = form.findChild<QMenu *>(QStringLiteral("pmnuTray"));
    auto *savedNotes = form.findChild<QMenu *>(QStringLiteral("mnuRecent"));
    idleFor(300); // the submenu's first build after the window is up

    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        form.UnloadRecentItem();
        form.LoadRecentItem();
        noteMenu->popup(form.mapToGlobal(QPoint(20, 20)));
        waitShown(noteMenu);
        // Hovering the item opens the submenu; with no delay that is setActiveAction.
        noteMenu->setActiveAction(savedNotes->menuAction());
        waitShown(savedNotes);
        std::printf("%.3f\n", msSince(t));
        std::fflush(stdout);
        if (savedNotes->actions().size() < 3)
            die("the submenu lists no saved notes");
        savedNotes->hide();
        noteMenu->hide();
        idleFor(100);
    }
    return 0;
}

int reopen(SqliteStateStore &store)
{
    QElapsedTimer t;
    t.start();
    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(store);
    if (!r.opened || !SavedNotesList::takeOut(store, r.reopened))
        die("no saved note was taken out");
    const double ms = msSince(t);
    std::printf("%.3f\n", ms);
    return 0;
}

// Puts a text of that many characters in one line into a shown note's text box and waits until
// it is painted.
int put(Services &services, int chars)
{
    ShownNote note(services);
    auto *text = note.form.findChild<QPlainTextEdit *>(QStringLiteral("txtWord"));
    QString line(chars, QLatin1Char('x'));
    QElapsedTimer t;
    t.start();
    NoteText::put(text, line);
    text->viewport()->repaint();
    std::printf("%.3f\n", msSince(t));
    return 0;
}

int save(SqliteStateStore &store, int times)
{
    namespace K = SettingsKeys;
    const QVariant count = K::read(store, K::Notes);
    const QString body = QString(2048 - 30, QLatin1Char('x'));
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        const auto result = SavedNotesList::append(store, { QStringLiteral("Bench"), body });
        const double ms = msSince(t);
        if (result != SavedNotesList::SaveResult::Saved)
            die("the note was not saved");
        std::printf("%.3f\n", ms);
        std::fflush(stdout);
        if (!store.runUnit([&] { return K::write(store, K::Notes, count); }))
            die("cannot put the count back");
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        die("usage: listops menu N | reopen | put CHARS | save N");
    const int times = args.size() > 2 ? args.at(2).toInt() : 1;

    Services services;
    if (!services.store.open())
        die("cannot open the store");
    if (args.at(1) == QLatin1String("menu"))
        return menu(services, times);
    if (args.at(1) == QLatin1String("reopen"))
        return reopen(services.store);
    if (args.at(1) == QLatin1String("put"))
        return put(services, times);
    if (args.at(1) == QLatin1String("save"))
        return save(services.store, times);
    die("unknown operation");
}
