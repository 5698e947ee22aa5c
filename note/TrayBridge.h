#pragma once

#include <QObject>

#include <functional>

class QAction;
class QIcon;
class QMenu;
class QWidget;
class SettingsService;
class TrayService;

// The note's side of its tray icon: hiding, restoring, and the icon's mouse messages, which
// arrive as mouse moves of the icon's picture box with the message number in X.
class TrayBridge : public QObject
{
    Q_OBJECT
public:
    static constexpr int LeftButtonUp = 514;
    static constexpr int RightButtonUp = 517;

    // The parts of the window the tray works on; they live as long as the window.
    struct Window
    {
        QWidget *form = nullptr;
        QWidget *text = nullptr;
        QMenu *menu = nullptr;
        QAction *mnuHide = nullptr;
        QAction *mnuShow = nullptr;
        QAction *mnuClear = nullptr;
        QAction *mnuRename = nullptr;
        // Brings the saved-notes submenu up to date with the store.
        std::function<void()> reloadSavedNotes;
    };

    TrayBridge(TrayService &tray, SettingsService &settings, Window window, QObject *parent);

    // The message number that X of the picture box's mouse move carries, or 0 where X is not a
    // whole number of pixels.
    static int messageOf(float x);

    // Hides the window to the tray with the start of text as the tip and sets the menu items
    // for a hidden note.
    void hide(const QIcon &icon, const QString &text, const QString &closeSound);
    // Shows the window again. The menu items stay until the note menu next opens.
    void restore(const QIcon &icon, const QString &openSound);
    // The icon's mouse message: the right button opens the tray menu here, the left button
    // asks the window to restore.
    void mouseMove(float x);

signals:
    void leftButtonUp();

private:
    void openMenu();

    TrayService &m_tray;
    SettingsService &m_settings;
    Window m_window;
};
