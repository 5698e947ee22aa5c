// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTrayService.h"

#include "ProgramName.h"
#include "ServicesLog.h"
#include "StatusNotifierHostWatch.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

QtTrayService::QtTrayService(QObject *parent)
    : TrayService(parent)
{
}

QtTrayService::~QtTrayService()
{
    delete m_hostMenu;
    delete m_icon;
}

bool QtTrayService::isTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayService::HideToTray(QWidget *form, const QIcon &icon, const QString &tip)
{
    // Hiding with no tray to come back from would strand the note: it stays on the screen.
    if (!isTrayAvailable()) {
        qCWarning(lcServices, "no system tray, the note stays on the screen");
        if (!m_toldNoTray) {
            m_toldNoTray = true;
            QMessageBox::information(form, QLatin1String(ProgramName::Title),
                tr("This desktop has no system tray, so the note cannot be "
                   "hidden there. It stays on the screen."));
        }
        return;
    }
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) { onActivated(int(r)); });
        m_trayReturn = new QTimer(this);
        m_trayReturn->setSingleShot(true);
        m_trayReturn->setInterval(TrayReturnMs);
        connect(m_trayReturn, &QTimer::timeout, this, &QtTrayService::trayReturnTimeout);
        // Some hosts (xfce4-panel's tray) only open a menu the item publishes. The note's own
        // menu stays out of it: the menu published is a second one that shares its items, so
        // a click that reaches the note still opens the note's menu at the pointer.
        if (m_hostMenu)
            m_icon->setContextMenu(m_hostMenu);
    }
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    m_icon->show();
    m_inTray = true;
    watchIconWindow();
    if (!m_iconWindow)
        watchStatusNotifierHost();
    form->hide();
}

void QtTrayService::RestoreFromTray(QWidget *form, const QIcon &icon)
{
    RemoveTrayIcon(form, icon);
    form->show();
    form->raise();
    form->activateWindow();
}

void QtTrayService::RemoveTrayIcon(QWidget *, const QIcon &)
{
    m_inTray = false;
    if (m_trayReturn)
        m_trayReturn->stop();
    if (m_icon)
        m_icon->hide();
}

void QtTrayService::setIconMenu(QMenu *menu)
{
    if (!m_hostMenu)
        m_hostMenu = new QMenu;
    m_hostMenu->clear();
    m_hostMenu->addActions(menu->actions());
    if (m_icon)
        m_icon->setContextMenu(m_hostMenu);
}

void QtTrayService::ShowTrayMenu(QWidget *form, QMenu *menu, int, QAction *defaultItem)
{
    menu->setDefaultAction(defaultItem);
    // A hidden window must be active for the menu to close when the user clicks elsewhere.
    if (form)
        form->activateWindow();
    menu->exec(QCursor::pos());
}

void QtTrayService::watchIconWindow()
{
    if (m_iconWindow)
        return;
    // Qt's XEmbed icon is a top-level widget of its own class; it reports a click as the
    // button goes down, so the service listens to the buttons itself.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QSystemTrayIconSys")) {
            m_iconWindow = w;
            w->installEventFilter(this);
            connect(w, &QObject::destroyed, this, &QtTrayService::trayGone);
            return;
        }
    }
}

bool QtTrayService::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_iconWindow)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_pressed = static_cast<QMouseEvent *>(e)->button();
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *me = static_cast<QMouseEvent *>(e);
        const bool over = m_iconWindow->rect().contains(me->position().toPoint());
        // A press that slides off the icon before the release is no click.
        if (over && me->button() == m_pressed && me->button() == Qt::LeftButton)
            reportMessage(LeftButtonUp);
        else if (over && me->button() == m_pressed && me->button() == Qt::RightButton)
            reportMessage(RightButtonUp);
        m_pressed = Qt::NoButton;
        return true;
    }
    case QEvent::Hide:
        trayGone();
        break;
    case QEvent::Show:
        // Docked again, in the same tray come back or in another.
        m_trayReturn->stop();
        break;
    default:
        break;
    }
    return false;
}

void QtTrayService::watchStatusNotifierHost()
{
    // Qt's StatusNotifierItem has no window to watch, and a host that quits tells the item
    // nothing: the service watches the host on the bus. Qt registers the icon again with a
    // host that comes back.
    if (m_hostWatch)
        return;
    m_hostWatch = new StatusNotifierHostWatch(this);
    connect(m_hostWatch, &StatusNotifierHostWatch::hostLost, this, &QtTrayService::trayGone);
    connect(m_hostWatch, &StatusNotifierHostWatch::hostBack, m_trayReturn, &QTimer::stop);
    connect(m_hostWatch, &StatusNotifierHostWatch::hostChecked, this, [this](bool present) {
        if (!present)
            giveWindowBack();
    });
}

void QtTrayService::trayGone()
{
    // Qt takes the icon out of a tray that goes away and docks it again when one comes.
    if (m_inTray)
        m_trayReturn->start();
}

void QtTrayService::trayReturnTimeout()
{
    if (!m_inTray)
        return;
    if (m_hostWatch) {
        m_hostWatch->checkHost();
        return;
    }
    watchIconWindow();
    if (!m_iconWindow || !m_iconWindow->isVisible())
        giveWindowBack();
}

void QtTrayService::giveWindowBack()
{
    if (!m_inTray)
        return;
    qCWarning(lcServices, "the system tray went away, the note shows again");
    emit trayLost();
}

void QtTrayService::onActivated(int reason)
{
    // Under StatusNotifierItem the tray host reports whole clicks; the XEmbed buttons never
    // get here (see eventFilter).
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick: // the second click of a double click is a click too
        reportMessage(LeftButtonUp);
        break;
    case QSystemTrayIcon::Context:
        reportMessage(RightButtonUp);
        break;
    default:
        break;
    }
}

void QtTrayService::reportMessage(int message)
{
    // The note's handler may open a menu or remove this icon: let it run after Qt has finished
    // with the icon's own event.
    QTimer::singleShot(0, this, [this, message] { emit trayMouseMove(message * TwipsPerPixel); });
}
