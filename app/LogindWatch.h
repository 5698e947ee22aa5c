// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

// Hears logind announce a shutdown or reboot on the system bus. The bus sends only that signal
// here, so an idle note is never woken by it.
class LogindWatch : public QObject
{
    Q_OBJECT
public:
    LogindWatch(std::function<void()> onShutdown, QObject *parent = nullptr);

private slots:
    void prepareForShutdown(bool starting);

private:
    std::function<void()> m_onShutdown;
};
