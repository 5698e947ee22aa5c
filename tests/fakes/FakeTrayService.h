// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/TrayService.h"
#include "services/Twips.h"

#include <QAction>
#include <QIcon>
#include <QStringList>
#include <QWidget>

// A tray that records what it was asked to do and emits clicks on demand.
class FakeTrayService : public TrayService
{
    Q_OBJECT
public:
    void HideToTray(QWidget *form, const QIcon &icon, const QString &tip) override
    {
        // Logged even when no tray is available; the form then stays visible, as it would
        // otherwise be hidden with no icon to bring it back.
        calls << QStringLiteral("HideToTray:") + tip;
        shownIcon = icon;
        if (available)
            form->hide();
    }
    void RestoreFromTray(QWidget *form, const QIcon &) override
    {
        calls << QStringLiteral("RestoreFromTray");
        form->show();
    }
    void RemoveTrayIcon(QWidget *, const QIcon &) override
    {
        calls << QStringLiteral("RemoveTrayIcon");
    }
    void ShowTrayMenu(QWidget *, QMenu *, int flags, QAction *defaultItem) override
    {
        // Reads the item's name, so defaultItem must not be null. Flags 2 and an item named "a"
        // give "ShowTrayMenu:2:a".
        calls << QStringLiteral("ShowTrayMenu:%1:%2").arg(flags).arg(defaultItem->objectName());
    }
    bool isTrayAvailable() const override { return available; }

    // Tests pass the plain message number; the signal carries it multiplied by TwipsPerPixel.
    void click(int message) { emit trayMouseMove(message * TwipsPerPixel); }
    void loseTray() { emit trayLost(); }

    QStringList calls;
    QIcon shownIcon;
    bool available = true;
};
