// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QDBusServiceWatcher;

// Watches the tray host of a desktop whose tray speaks StatusNotifierItem over the session bus:
// the watcher service that the tray icons register with, and the host behind it that shows them.
// Lives in a library of its own, so that only this file speaks D-Bus.
class StatusNotifierHostWatch : public QObject
{
    Q_OBJECT
public:
    explicit StatusNotifierHostWatch(QObject *parent = nullptr);

    // Asks whether a host is there now; the answer comes later as hostChecked(). Never blocks.
    void checkHost();

signals:
    // The watcher left the bus, or told that its host left: icons no longer show.
    void hostLost();
    // A watcher came onto the bus, or told that a host came: icons show again.
    void hostBack();
    void hostChecked(bool present);

private slots:
    void onHostRegistered();
    void onHostUnregistered();

private:
    QDBusServiceWatcher *m_service = nullptr;
};
