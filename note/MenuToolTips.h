// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;
class QMenu;

// Shows the tool tips of a menu's items while the pointer rests on one, as a menu does when
// asked, and while the keyboard rests on one, which a menu does not do by itself.
class MenuToolTips : public QObject
{
    Q_OBJECT
public:
    explicit MenuToolTips(QMenu *menu);

private:
    void hovered(QAction *action);
    void rested();

    QMenu *m_menu;
    QTimer m_rest;
    QPointer<QAction> m_action;
};
