// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusNotifierHostWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

// Turns two sources on the session bus, a change of owner of the watcher's name and the watcher's
// own host signals, into hostLost() and hostBack(). Repeats are passed on as they come, so
// receivers must bear the same news twice. checkHost() asks for the present state instead, and its
// answer arrives from the event loop as hostChecked().
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_service = new QDBusServiceWatcher(
        WatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_service, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) {
            // An empty new owner means that the name has left the bus; a handover straight to
            // another owner counts as back.
            if (newOwner.isEmpty())
                emit hostLost();
            else
                emit hostBack();
        });
    // A desktop may keep the watcher running while its panel, the host, restarts or quits.
    bus.connect(WatcherService, WatcherPath, WatcherService,
        QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
    // The slot is looked up by its name at run time, so renaming it means changing this text too.
    bus.connect(WatcherService, WatcherPath, WatcherService,
        QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(onHostUnregistered()));
}

void StatusNotifierHostWatch::onHostRegistered()
{
    emit hostBack();
}

void StatusNotifierHostWatch::onHostUnregistered()
{
    emit hostLost();
}

void StatusNotifierHostWatch::checkHost()
{
    QDBusMessage get = QDBusMessage::createMethodCall(WatcherService, WatcherPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // No watcher on the bus, or one that does not answer in time, is no host.
    auto *call
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get, 2000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // The watcher is still emitting finished() here, so it is deleted from the event loop.
        w->deleteLater();
        // An error reply, such as a timeout after 2000 ms, gives false without its value being
        // read.
        emit hostChecked(!reply.isError() && reply.value().variant().toBool());
    });
}
