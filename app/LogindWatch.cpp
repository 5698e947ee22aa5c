// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogindWatch.h"

#include "app/AppLog.h"

#include <QDBusConnection>
#include <QDBusError>

// Subscribes to logind's shutdown signal and passes its start on to the given function. Without
// the system bus it only logs a warning, and the function is not called.
LogindWatch::LogindWatch(std::function<void()> onShutdown, QObject *parent)
    : QObject(parent)
    , m_onShutdown(std::move(onShutdown))
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // The slot is looked up by its text at run time, so renaming it still compiles but breaks the
    // connection.
    if (!bus.isConnected()
        || !bus.connect(QStringLiteral("org.freedesktop.login1"),
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForShutdown"),
            this, SLOT(prepareForShutdown(bool))))
        qCWarning(lcApp, "cannot listen for a shutdown on the system bus: %s",
            qPrintable(bus.lastError().message()));
}

void LogindWatch::prepareForShutdown(bool starting)
{
    // false comes after a shutdown was called off; the note stays.
    if (starting && m_onShutdown)
        m_onShutdown();
}
