// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "note/GripWindow.h"
#include "note/KeyTable.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class CaretRest;
class HoverButtons;
class NoteKeys;
class NoteLifecycle;
class NoticeLine;
class ResizeGrip;
class TitleColor;
class WindowDrag;
class NoteHost;
class NoteStore;
class SavedNotesMenu;
class SettingsService;
class StoreWait;
class SyncWatch;
class TrayBridge;
class TrayService;

// The note window: the one window of a note process. It builds its controls, runs the start-up
// sequence and the commands, and owns a helper for each concern beyond that, which it tells what
// it needs to know and no more.
class frmMain : public QWidget, public GripWindow
{
    Q_OBJECT
public:
    frmMain(SettingsService &settings, NoteStore &store, TrayService &tray, NoteHost &host,
        QWidget *parent = nullptr);
    ~frmMain() override;

private:
    // Building the window, one area each, in the order the constructor calls them.
    void createControls();
    QLabel *createImage(const char *name, const QString &face, const QString &toolTip);
    // The buttons, the moving and sizing by the mouse, the title's colour, the screen reader.
    void createChrome();
    void createMenus();
    void createKeys();
    // The line over the text and the work that waits for the store behind it.
    void createNotices();
    void createSavedNotesMenu();
    void createTray();
    // The note's life in the store: its reopening, drafts, saves and close.
    void createLifecycle();

public:
    // The load handler: the start-up sequence, then the main loop, which never returns.
    // takenColor is the palette index the note took from the colour cycle, which runs beside
    // the building of the window.
    [[noreturn]] void Form_Load(qint16 takenColor);
    // The start-up sequence alone, up to and including showing the window.
    void startUp(qint16 takenColor);
    // Before Form_Load: the note opens as a new one holding text. It takes no saved note handed
    // over, which is left for the copy started for it.
    void giveText(const QString &text);
    // Shows the window top-most at the start place with its current size: a little inside the
    // top-left corner of the work area of the screen with the pointer.
    void ShowForm();
    // The colour cycle could not be read and moved on, another program holding the store: the
    // note takes its place in the cycle once the store is free, and changes to the colour it
    // took if another note took the one it shows meanwhile.
    void takeColorWhenFree(bool cycleOn);
    // Once the window is up and the work that waited for it is done: the sync folder, when one
    // is set, is brought up to date and watched from now on.
    void startSyncFolder();

    // The saved-notes submenu: rebuilt from the store before every opening of a menu.
    void LoadRecentItem();
    void UnloadRecentItem();
    // An item's tool tip, made as the pointer or the keyboard comes to it.
    void LoadRecentToolTip(QAction *item);
    void mnuRecentNotes_Click(qint16 Index);
    // The note menu over the window: items set back to the note's, the saved notes read anew,
    // its corner at X, Y twips in the window's client coordinates.
    void PopupFormMenu(float X, float Y);
    // The commands of the menu, which the keys and buttons run too.
    void mnuHide_Click();
    void mnuNew_Click();
    void mnuClear_Click();
    void mnuRename_Click();
    // The close command: takes the tray icon away, closes (saving the note) and ends.
    void mnuClose_Click();
    // The show command: the note comes back from the tray.
    void mnuShow_Click();
    // A mouse message of the tray icon, as a mouse move of its picture box; only X counts.
    void Picture1_MouseMove(qint16 Index, int Button, int Shift, float X, float Y);
    // The window's size back to its default.
    void DefaultSize();

    // The close request: saves the note when its text is not blank. False when the note could
    // not be saved and must stay open so its text is not lost.
    bool Form_QueryUnload();
    // The system asks the note to end (a signal, the session ending): it closes, saving first.
    // Asked again while a message about a failed save is open, it tries the save once more
    // when the message closes. A mark from saveForSession follows the note into the list.
    void endFromOutside();
    // The process is ending without the window: saves the text without asking or telling,
    // keeping its mark as endFromOutside does.
    void saveAtLastChance();
    // The desktop asks the note to save (before a logout or shutdown, which may still be called
    // off, or at a checkpoint while the session goes on): the note keeps its text in the store
    // and stays open. Unless the preferences turn that off it is also marked to open again at
    // the next login, should the session end while it is open; a close by the user drops the
    // mark.
    void saveForSession();

    // The window's size in twips.
    int widthTwips() const;
    int heightTwips() const;
    void setWidthTwips(int twips) override;
    void setHeightTwips(int twips) override;
    void setSizeTwips(int width, int height) override;
    qint16 gripFlag() const override { return blnResizing; }
    QPoint windowPosition() const override { return pos(); }

signals:
    // The window is up and painted: work that waited for it may run.
    void shownOnScreen();
    // The title may have changed (renamed, or the saved note that waited for the store opened).
    void titleChanged();

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // Start-up steps, in the order the load handler runs them.
    void loadTextFont();
    void loadHoverCursors();
    void loadSounds();
    void loadColor(qint16 takenColor);
    void paintColor(qint16 color);
    void setHelpFile();
    void finishStartUpAfterShow();

    // What the handlers share.
    void runKey(KeyTable::Action action);
    // The note menu's items for a note in the tray, or for one on the screen.
    void setMenuForHidden(bool hidden);
    void openTrayMenu();
    void loadTrayIcons();

    void layoutControls();

    // Fixed controls, each also its objectName.
    QLabel *Label1 = nullptr;
    QPlainTextEdit *txtWord = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image5 = nullptr;
    QLabel *Image6 = nullptr;
    QLabel *ResizeConer = nullptr;
    QMenu *pmnuTray = nullptr;
    QAction *mnuHide = nullptr;
    QAction *mnuShow = nullptr;
    QAction *mnuNew = nullptr;
    QMenu *mnuRecent = nullptr;
    // "Delete all", the separator, then one item per saved note.
    QList<QAction *> mnuRecentNotes;
    QAction *mnuClear = nullptr;
    QAction *mnuRename = nullptr;
    QAction *Sep = nullptr;
    QAction *mnuClose = nullptr;
    std::array<QIcon, 8> Picture1;

public:
    // The window's state that the design fixes.
    qint16 blnResizing = 0;
    qint16 intColor = 0;
    qint16 intNotes = 0;
    qint16 intLoaded = 0;
    // How many times the saved-notes list has been read; an item's data holds the reading its
    // tool tip was made in.
    quint64 m_listReadings = 0;
    qint16 intReopen = 0;
    std::array<quint32, 8> lngBackColor {};
    std::array<quint32, 8> lngTextColor {};
    QString strOpenSound;
    QString strCloseSound;

private:
    SettingsService &m_settings;
    NoteStore &m_store;
    TrayService &m_tray;
    NoteHost &m_host;
    HoverButtons *m_hoverButtons = nullptr;
    WindowDrag *m_windowDrag = nullptr;
    ResizeGrip *m_resizeGrip = nullptr;
    TitleColor *m_titleColor = nullptr;
    CaretRest *m_caretRest = nullptr;
    NoteKeys *m_keys = nullptr;
    // The short line over the text that the helpers tell the user things on.
    NoticeLine *m_notice = nullptr;
    // What waits for the store while another program holds it.
    StoreWait *m_storeWait = nullptr;
    SavedNotesMenu *m_savedNotesMenu = nullptr;
    TrayBridge *m_trayBridge = nullptr;
    NoteLifecycle *m_lifecycle = nullptr;
    // The sync folder kept up with, when one is set.
    SyncWatch *m_sync = nullptr;
    // The palette index the note shows.
    qint16 m_shownColor = 0;
    // Where ShowForm placed the window: its work area's top-left corner and a little in.
    QPoint m_startPlace;
    bool m_placedOnce = false;
    bool m_paintedOnce = false;
};
