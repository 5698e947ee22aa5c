#include "QtTrayService.h"

#include "Twips.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdio>

QtTrayService::QtTrayService(QObject *parent) : TrayService(parent) { }

QtTrayService::~QtTrayService()
{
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
        std::fprintf(stderr, "plinnet: no system tray, the note stays on the screen\n");
        if (!m_toldNoTray) {
            m_toldNoTray = true;
            QMessageBox::information(form, QStringLiteral("Plinnet"),
                                     tr("This desktop has no system tray, so the note cannot be "
                                        "hidden there. It stays on the screen."));
        }
        return;
    }
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason r) { onActivated(int(r)); });
    }
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    m_icon->show();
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
    if (m_icon)
        m_icon->hide();
}

void QtTrayService::ShowTrayMenu(QWidget *form, QMenu *menu, int, QAction *defaultItem)
{
    menu->setDefaultAction(defaultItem);
    // A hidden window must be active for the menu to close when the user clicks elsewhere.
    if (form)
        form->activateWindow();
    menu->exec(QCursor::pos());
}

void QtTrayService::onActivated(int reason)
{
    // XEmbed reports the click as the button goes down; the note hears of it as the release.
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
