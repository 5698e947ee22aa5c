#include "SystemEnd.h"

#include "app/LogindWatch.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pipe[2] = { -1, -1 };
std::function<void()> *s_lastChance = nullptr;
std::function<void()> *s_onSessionEnd = nullptr;
LogindWatch *s_logind = nullptr;

void runLastChance()
{
    // The process's own endings leave through _Exit and never get here.
    if (s_lastChance)
        (*s_lastChance)();
}

void onSignal(int)
{
    // Only async-signal-safe work here: wake the GUI thread.
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(s_pipe[0], &byte, 1);
}

} // namespace

namespace SystemEnd {

void install(std::function<void()> onEnd, std::function<void()> onSessionEnd,
    std::function<void()> lastChance)
{
    s_onSessionEnd = new std::function<void()>(std::move(onSessionEnd));
    s_lastChance = new std::function<void()>(std::move(lastChance));
    std::atexit(runLastChance);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) == 0) {
        auto *notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [onEnd] {
            char buffer[16];
            while (::read(s_pipe[1], buffer, sizeof buffer) > 0) { }
            onEnd();
        });
        struct sigaction action
        {
        };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : { SIGTERM, SIGHUP, SIGINT })
            ::sigaction(sig, &action, nullptr);
    }
    // The session is ending (logout, shutdown): save now, the session manager ends us next.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qApp,
        [](QSessionManager &) { (*s_onSessionEnd)(); });
}

void listenForShutdown()
{
    if (!s_onSessionEnd || s_logind)
        return;
    // Without a system bus there is no logind to hear, and no reason to wait for a connection.
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")
        && !QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"))
        && !QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket")))
        return;
    s_logind = new LogindWatch([] { (*s_onSessionEnd)(); }, qApp);
}

} // namespace SystemEnd
