// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemEnd.h"

#include "app/LogindWatch.h"
#include "app/XsmpClient.h"
#include "platform/Spawn.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pipe[2] = { -1, -1 };
// The signal that came and waits for the note, if any.
volatile std::sig_atomic_t s_came = 0;
// Until the note has something to keep, a signal ends the process as it would uncaught.
volatile std::sig_atomic_t s_endAtOnce = 0;
std::function<void()> *s_onEnd = nullptr;
std::function<void()> *s_lastChance = nullptr;
std::function<void()> *s_onSave = nullptr;
LogindWatch *s_logind = nullptr;

constexpr int EndingSignals[] = { SIGTERM, SIGHUP, SIGINT };

// Async-signal-safe: the signal's own default action, which ends the process.
void endBy(int sig)
{
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void runLastChance()
{
    // The process's own endings leave through _Exit and never get here.
    if (s_lastChance)
        (*s_lastChance)();
}

void onSignal(int sig)
{
    // Only async-signal-safe work here: wake the GUI thread, or leave word for it until it
    // listens.
    if (s_endAtOnce) {
        endBy(sig);
        return;
    }
    s_came = sig;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(s_pipe[0], &byte, 1);
}

} // namespace

namespace SystemEnd {

void catchSignals()
{
    s_endAtOnce = 0;
    if (s_pipe[0] < 0
        && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0)
        return;
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : EndingSignals)
        ::sigaction(sig, &action, nullptr);
    // Started by a note or by plinnet-login, the note has them blocked until now: one that came
    // meanwhile arrives here.
    const sigset_t held = Spawn::endingSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

void endAtOnce()
{
    s_endAtOnce = 1;
    if (const int sig = s_came)
        endBy(sig);
}

void letSignalsBe()
{
    s_endAtOnce = 1;
    for (int sig : EndingSignals)
        ::signal(sig, SIG_DFL);
    if (const int sig = s_came)
        endBy(sig);
}

void whenSignalled(QObject *context, std::function<void()> onSignal)
{
    if (s_pipe[1] < 0)
        return;
    // A signal that came earlier left its byte: the notifier fires at the loop's first pass.
    auto *notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal] {
        char buffer[16];
        while (::read(s_pipe[1], buffer, sizeof buffer) > 0) { }
        onSignal();
    });
}

void install(
    std::function<void()> onEnd, std::function<void()> onSave, std::function<void()> lastChance)
{
    s_onEnd = new std::function<void()>(onEnd);
    s_onSave = new std::function<void()>(std::move(onSave));
    s_lastChance = new std::function<void()>(std::move(lastChance));
    std::atexit(runLastChance);

    catchSignals();
    whenSignalled(qApp, std::move(onEnd));
}

void listenForShutdown()
{
    if (!s_onSave || s_logind)
        return;
    // Where Qt's own client would have spoken to the session manager: on X11. A save request
    // is answered when the handler returns; the note goes on.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        XsmpClient::start([] { (*s_onSave)(); }, [] { (*s_onEnd)(); });
    // Without a system bus there is no logind to hear, and no reason to wait for a connection.
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")
        && !QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"))
        && !QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket")))
        return;
    s_logind = new LogindWatch([] { (*s_onSave)(); }, qApp);
}

} // namespace SystemEnd
