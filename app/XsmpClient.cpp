// SPDX-License-Identifier: GPL-3.0-or-later
#include "XsmpClient.h"

#include "app/AppLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <csignal>
#include <cstdlib>
#include <pwd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char AddressVariable[] = "SESSION_MANAGER";

QByteArray s_address;
bool s_started = false;

// The one connection, on the GUI thread once it is made. libICE and libSM call their handlers
// without saying whose connection it is, so they reach it here.
struct Link
{
    std::function<void()> onSave;
    std::function<void()> onEnd;
    SmcConn conn = nullptr;
    QSocketNotifier *notifier = nullptr;
    // An error that libICE or libSM counts as the end of the connection.
    bool broken = false;
};
Link *s_link = nullptr;

void markBroken(int severity)
{
    if (severity != IceCanContinue && s_link)
        s_link->broken = true;
}

// In place of libICE's and libSM's own handlers, which end the process.
void onIoError(IceConn)
{
    markBroken(IceFatalToConnection);
}

void onIceError(IceConn, Bool, int, unsigned long, int errorClass, int severity, IcePointer)
{
    qCWarning(lcApp, "the session manager reported error %d on the connection", errorClass);
    markBroken(severity);
}

void onSmcError(SmcConn, Bool, int, unsigned long, int errorClass, int severity, SmPointer)
{
    qCWarning(lcApp, "the session manager reported error %d", errorClass);
    markBroken(severity);
}

void drop(const char *why)
{
    if (!s_link || !s_link->conn)
        return;
    delete s_link->notifier;
    s_link->notifier = nullptr;
    SmcCloseConnection(s_link->conn, 0, nullptr);
    s_link->conn = nullptr;
    if (why)
        qCWarning(lcApp, "%s; the note stays open", why);
}

void readMessages()
{
    if (!s_link || !s_link->conn)
        return;
    const IceProcessMessagesStatus status
        = IceProcessMessages(SmcGetIceConnection(s_link->conn), nullptr, nullptr);
    if (status == IceProcessMessagesIOError || status == IceProcessMessagesConnectionClosed)
        drop("the session manager has gone");
    else if (s_link->broken)
        drop("the connection to the session manager broke");
}

void saveYourself(SmcConn conn, SmPointer, int, Bool, int, Bool)
{
    if (s_link && s_link->onSave)
        s_link->onSave();
    SmcSaveYourselfDone(conn, True);
}

void die(SmcConn, SmPointer)
{
    // Once libSM is done with the message: the connection closes, and the note ends as it does
    // for a signal.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            drop(nullptr);
            if (s_link && s_link->onEnd)
                s_link->onEnd();
        },
        Qt::QueuedConnection);
}

void saveComplete(SmcConn, SmPointer) { }

void shutdownCancelled(SmcConn, SmPointer) { }

QByteArray userName()
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QByteArray(found->pw_name);
}

SmPropValue value(QByteArray &bytes)
{
    return { int(bytes.size()), bytes.data() };
}

// What a manager asks of every client. The notes come back at the next login through their own
// companion: a manager that restarted each note too would open them twice.
void describe(SmcConn conn)
{
    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    QByteArray user = userName();
    char never = SmRestartNever;
    SmPropValue programValue = value(program);
    SmPropValue userValue = value(user);
    SmPropValue hintValue { 1, &never };
    SmProp props[] = {
        { const_cast<char *>(SmProgram), const_cast<char *>(SmARRAY8), 1, &programValue },
        { const_cast<char *>(SmUserID), const_cast<char *>(SmARRAY8), 1, &userValue },
        { const_cast<char *>(SmRestartCommand), const_cast<char *>(SmLISTofARRAY8), 1,
            &programValue },
        { const_cast<char *>(SmCloneCommand), const_cast<char *>(SmLISTofARRAY8), 1,
            &programValue },
        { const_cast<char *>(SmRestartStyleHint), const_cast<char *>(SmCARD8), 1, &hintValue },
    };
    SmProp *list[] = { &props[0], &props[1], &props[2], &props[3], &props[4] };
    SmcSetProperties(conn, int(std::size(list)), list);
}

void connected(Link *link, SmcConn conn, const QByteArray &error)
{
    if (!conn) {
        qCWarning(lcApp, "no session manager: %s", error.constData());
        delete link;
        return;
    }
    s_link = link;
    link->conn = conn;
    describe(conn);
    link->notifier = new QSocketNotifier(
        IceConnectionNumber(SmcGetIceConnection(conn)), QSocketNotifier::Read, qApp);
    QObject::connect(link->notifier, &QSocketNotifier::activated, qApp, &readMessages);
}

} // namespace

namespace XsmpClient {

void takeAddressFromQt()
{
    s_address = qgetenv(AddressVariable);
    if (!s_address.isEmpty())
        qunsetenv(AddressVariable);
}

void giveAddressBack()
{
    if (!s_address.isEmpty())
        qputenv(AddressVariable, s_address);
}

void start(std::function<void()> onSave, std::function<void()> onEnd)
{
    if (s_started || s_address.isEmpty())
        return;
    s_started = true;
    // A write to a manager that has gone fails; it must not end the note.
    ::signal(SIGPIPE, SIG_IGN);
    IceSetIOErrorHandler(onIoError);
    IceSetErrorHandler(onIceError);
    SmcSetErrorHandler(onSmcError);

    auto *link = new Link { std::move(onSave), std::move(onEnd) };
    // Opening waits for the manager's answer, which may never come: not on the GUI thread. The
    // GUI thread touches libICE and libSM only once the thread is done with them.
    std::thread([address = s_address, link] {
        SmcCallbacks callbacks {};
        callbacks.save_yourself.callback = saveYourself;
        callbacks.die.callback = die;
        callbacks.save_complete.callback = saveComplete;
        callbacks.shutdown_cancelled.callback = shutdownCancelled;
        char error[256] = {};
        char *id = nullptr;
        SmcConn conn = SmcOpenConnection(const_cast<char *>(address.constData()), nullptr,
            SmProtoMajor, SmProtoMinor,
            SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask
                | SmcShutdownCancelledProcMask,
            &callbacks, nullptr, &id, sizeof error, error);
        std::free(id);
        const QByteArray why(error);
        QMetaObject::invokeMethod(
            qApp, [link, conn, why] { connected(link, conn, why); }, Qt::QueuedConnection);
    }).detach();
}

} // namespace XsmpClient
