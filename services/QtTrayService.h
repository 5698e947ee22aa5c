#pragma once

#include "TrayService.h"

class QSystemTrayIcon;

// The tray service on QSystemTrayIcon (StatusNotifierItem or XEmbed, whichever the desktop has).
class QtTrayService : public TrayService
{
    Q_OBJECT
public:
    explicit QtTrayService(QObject *parent = nullptr);
    ~QtTrayService() override;

    void HideToTray(QWidget *form, const QIcon &icon, const QString &tip) override;
    void RestoreFromTray(QWidget *form, const QIcon &icon) override;
    void RemoveTrayIcon(QWidget *form, const QIcon &icon) override;
    void ShowTrayMenu(QWidget *form, QMenu *menu, int flags, QAction *defaultItem) override;
    bool isTrayAvailable() const override;

    // Mouse message numbers of the tray icon, as the note receives them.
    static constexpr int LeftButtonUp = 514;
    static constexpr int RightButtonUp = 517;

private:
    void onActivated(int reason);
    void reportMessage(int message);

    QSystemTrayIcon *m_icon = nullptr;
    bool m_toldNoTray = false;
};
