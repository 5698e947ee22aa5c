// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenNotes.h"

#include "app/CommandLineOutput.h"
#include "app/NoteBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace OpenNotes {

namespace {

namespace Output = CommandLineOutput;

// How long a note may take to answer: a note answers at once unless it is stuck. A close waits
// for the note's save, which waits for a busy store, and then for its process to leave the bus.
constexpr int AnswerMs = 10000;
constexpr int CloseMs = 30000;
constexpr int LeaveMs = 30000;

struct OpenNote
{
    qint64 pid = 0;
    QString name;
    QString title;
    bool hidden = false;
    // Why it could not be asked; empty when it answered.
    QString error;
};

std::optional<QDBusConnection> sessionBus()
{
    if (!NoteBus::sessionBusNamed()) {
        Output::tell(Output::noSessionBus(QStringLiteral("DBUS_SESSION_BUS_ADDRESS is not set")));
        return std::nullopt;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Output::tell(Output::noSessionBus(bus.lastError().message()));
        return std::nullopt;
    }
    return bus;
}

// The open notes on the bus by their names, lowest process id first; nothing (and the user
// told) when the bus does not list its names.
std::optional<QList<OpenNote>> notesOn(const QDBusConnection &bus)
{
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    if (!names.isValid()) {
        Output::tell(Output::noSessionBus(names.error().message()));
        return std::nullopt;
    }
    QList<OpenNote> notes;
    const QString prefix = QLatin1String(NoteBus::NamePrefix);
    for (const QString &name : names.value()) {
        if (!name.startsWith(prefix))
            continue;
        bool number = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&number);
        if (number && pid > 0)
            notes.append({ pid, name, {}, false, {} });
    }
    std::sort(notes.begin(), notes.end(),
        [](const OpenNote &a, const OpenNote &b) { return a.pid < b.pid; });
    return notes;
}

// Why a call got no answer, as the user reads it.
QString whyNot(
    const QDBusConnection &bus, const QString &name, const QDBusError &error, int timeoutMs)
{
    if (error.type() != QDBusError::NoReply && error.type() != QDBusError::Timeout)
        return error.message();
    // The bus tells a process that ended while it was asked the same way as one that is stuck.
    if (!bus.interface()->isServiceRegistered(name).value())
        return QStringLiteral("it ended without answering");
    return QStringLiteral("it did not answer within %1 seconds").arg(timeoutMs / 1000);
}

bool gone(const QDBusError &error)
{
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::UnknownObject;
}

// Reads every note's title and whether it is hidden, asking them all at once. A note that left
// the bus meanwhile is no longer open and leaves the list.
void readNotes(const QDBusConnection &bus, QList<OpenNote> &notes)
{
    QList<QDBusPendingCall> calls;
    for (const OpenNote &note : std::as_const(notes)) {
        QDBusMessage getAll
            = QDBusMessage::createMethodCall(note.name, QLatin1String(NoteBus::Path),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        getAll << QLatin1String(NoteBus::Interface);
        calls.append(bus.asyncCall(getAll, AnswerMs));
    }
    QList<OpenNote> open;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        QDBusPendingReply<QVariantMap> reply = calls[i];
        reply.waitForFinished();
        OpenNote note = notes[i];
        if (reply.isError()) {
            if (gone(reply.error()))
                continue;
            note.error = whyNot(bus, note.name, reply.error(), AnswerMs);
        } else {
            note.title = reply.value().value(QStringLiteral("Title")).toString();
            note.hidden = reply.value().value(QStringLiteral("Hidden")).toBool();
        }
        open.append(note);
    }
    notes = open;
}

// What each command calls, and the words for it.
struct Words
{
    QString method;
    QString notDone; // "shown": the note was not shown
    QString didIt; // "Showed": Showed 20 open notes.
};

Words wordsFor(Command command)
{
    switch (command) {
    case Command::Show:
        return { QStringLiteral("Show"), QStringLiteral("shown"), QStringLiteral("Showed") };
    case Command::Hide:
        return { QStringLiteral("Hide"), QStringLiteral("hidden"), QStringLiteral("Hid") };
    case Command::Close:
        break;
    }
    return { QStringLiteral("Close"), QStringLiteral("closed"), QStringLiteral("Closed") };
}

// Waits, with a limit, until none of names is on the bus; returns those still there.
QSet<QString> waitToLeave(const QDBusConnection &bus, QSet<QString> names)
{
    if (names.isEmpty())
        return names;
    QDBusServiceWatcher watcher;
    watcher.setConnection(bus);
    watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    watcher.setWatchedServices(QStringList(names.cbegin(), names.cend()));
    QEventLoop loop;
    QObject::connect(
        &watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, [&](const QString &name) {
            names.remove(name);
            if (names.isEmpty())
                loop.quit();
        });
    // The watch is on the bus before this asks: a name that leaves from now on is heard.
    for (const QString &name : QStringList(names.cbegin(), names.cend())) {
        if (!bus.interface()->isServiceRegistered(name).value())
            names.remove(name);
    }
    if (names.isEmpty())
        return names;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(LeaveMs);
    loop.exec();
    return names;
}

// The session bus and the open notes on it, each with its title and whether it is hidden;
// nothing (and the user told) when the bus cannot be reached.
std::optional<std::pair<QDBusConnection, QList<OpenNote>>> openNotes()
{
    const auto bus = sessionBus();
    if (!bus)
        return std::nullopt;
    auto notes = notesOn(*bus);
    if (!notes)
        return std::nullopt;
    readNotes(*bus, *notes);
    return std::pair(*bus, *notes);
}

} // namespace

int list(bool json)
{
    const auto found = openNotes();
    if (!found)
        return 1;
    const QList<OpenNote> *notes = &found->second;
    int status = 0;
    QJsonArray array;
    for (const OpenNote &note : std::as_const(*notes)) {
        if (!note.error.isEmpty()) {
            Output::tell(Output::noteNotAsked(note.pid, note.error));
            status = 1;
        } else if (json) {
            array.append(Output::openNoteEntry(note.pid, note.title, note.hidden));
        } else {
            Output::out(Output::openNoteLine(note.pid, note.title, note.hidden));
        }
    }
    if (json)
        Output::out(Output::listJson(array));
    else if (notes->isEmpty())
        Output::tell(Output::noNoteOpen());
    return Output::flushed(status);
}

int ask(Command command)
{
    // The titles first, to name the notes that do not do it.
    const auto found = openNotes();
    if (!found)
        return 1;
    const QDBusConnection *bus = &found->first;
    const QList<OpenNote> *notes = &found->second;
    const Words words = wordsFor(command);
    const int callMs = command == Command::Close ? CloseMs : AnswerMs;
    // A note that did not tell its title is stuck or gone: it is not asked again.
    QList<std::optional<QDBusPendingCall>> calls;
    for (const OpenNote &note : std::as_const(*notes)) {
        if (!note.error.isEmpty()) {
            calls.append(std::nullopt);
            continue;
        }
        calls.append(
            bus->asyncCall(QDBusMessage::createMethodCall(note.name, QLatin1String(NoteBus::Path),
                               QLatin1String(NoteBus::Interface), words.method),
                callMs));
    }
    int total = 0;
    int done = 0;
    int status = 0;
    QSet<QString> closing;
    QList<const OpenNote *> closed;
    for (qsizetype i = 0; i < notes->size(); ++i) {
        const OpenNote &note = notes->at(i);
        if (!calls[i]) {
            ++total;
            Output::tell(Output::noteNotDone(note.pid, note.title, words.notDone, note.error));
            status = 1;
            continue;
        }
        QDBusPendingCall call = *calls[i];
        call.waitForFinished();
        const bool left = call.isError() && gone(call.error());
        // A note that left the bus meanwhile is no longer open, or is done closing.
        if (left && command != Command::Close)
            continue;
        ++total;
        if (call.isError() && !left) {
            Output::tell(Output::noteNotDone(note.pid, note.title, words.notDone,
                whyNot(*bus, note.name, call.error(), callMs)));
            status = 1;
        } else if (command == Command::Close && !left) {
            closing.insert(note.name);
            closed.append(&note);
        } else {
            ++done;
        }
    }
    const QSet<QString> stayed = waitToLeave(*bus, closing);
    for (const OpenNote *note : std::as_const(closed)) {
        if (stayed.contains(note->name)) {
            Output::tell(Output::noteNotDone(note->pid, note->title, words.notDone,
                QStringLiteral("it answered, but it is still open after %1 seconds")
                    .arg(LeaveMs / 1000)));
            status = 1;
        } else {
            ++done;
        }
    }
    if (total == 0)
        Output::tell(Output::noNoteOpen());
    else
        Output::out(Output::notesDone(words.didIt, done, total));
    return Output::flushed(status);
}

} // namespace OpenNotes
