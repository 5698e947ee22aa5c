// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuToolTips.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QStyle>
#include <QToolTip>

MenuToolTips::MenuToolTips(QMenu *menu)
    : QObject(menu)
    , m_menu(menu)
{
    menu->setToolTipsVisible(true);
    m_rest.setSingleShot(true);
    connect(&m_rest, &QTimer::timeout, this, &MenuToolTips::rested);
    connect(menu, &QMenu::hovered, this, &MenuToolTips::hovered);
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_rest.stop();
        QToolTip::hideText();
    });
}

void MenuToolTips::hovered(QAction *action)
{
    m_rest.stop();
    const QRect item = m_menu->actionGeometry(action);
    // Under the pointer the menu shows the tip itself.
    if (item.contains(m_menu->mapFromGlobal(QCursor::pos())))
        return;
    QToolTip::hideText();
    m_action = action;
    m_rest.start(m_menu->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, m_menu));
}

void MenuToolTips::rested()
{
    if (!m_action || !m_menu->isVisible() || m_menu->activeAction() != m_action)
        return;
    const QRect item = m_menu->actionGeometry(m_action);
    // From the item's right end, so that the items below it stay in sight.
    QToolTip::showText(
        m_menu->mapToGlobal(QPoint(item.right(), item.top())), m_action->toolTip(), m_menu, item);
}
