#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;
class NoteHost;
class SettingsService;
class TrayService;

// The note window: the one window of a note process.
class frmMain : public QWidget
{
    Q_OBJECT
public:
    frmMain(SettingsService &settings, TrayService &tray, NoteHost &host, QWidget *parent = nullptr);
    ~frmMain() override;

    // The load handler: the start-up sequence, then the main loop, which never returns.
    [[noreturn]] void Form_Load();
    // The start-up sequence alone, up to and including showing the window.
    void startUp();
    // The colour this note took from the cycle before the window was built; the start-up
    // sequence then applies it instead of taking one itself.
    void presetColor(qint16 color) { m_presetColor = color; }
    // Shows the window top-most at the start place with its current size.
    void ShowForm();

    // The saved-notes submenu: rebuilt from the store before every opening of a menu.
    void LoadRecentItem();
    void UnloadRecentItem();
    void mnuRecentNotes_Click(qint16 Index);
    // The close command: takes the tray icon away, closes (saving the note) and ends.
    void mnuClose_Click();
    // The close request: saves the note when its text is not blank. False when the note could
    // not be saved and must stay open so its text is not lost.
    bool Form_QueryUnload();

    // The window's size in twips.
    int widthTwips() const;
    int heightTwips() const;
    void setWidthTwips(int twips);
    void setHeightTwips(int twips);

signals:
    // The window is up and painted: work that waited for it may run.
    void shownOnScreen();

public:
    // Held grip: -1 while a mouse button is down on the grip, else 0. Read by the main loop.
    qint16 blnResizing = 0;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // Start-up steps, in the order the load handler runs them.
    void loadTextFont();
    void loadHoverCursors();
    void loadSounds();
    void loadColor();
    void reopenOrTitle();
    void setHelpFile();
    void finishStartUpAfterShow();

    void wakeCaret();
    void restCaret();

    void createControls();
    void createMenus();
    void layoutControls();

    static QString designFamily(const QString &family);

public:
    // Fixed controls, each also its objectName.
    QLabel *Label1 = nullptr;
    QPlainTextEdit *txtWord = nullptr;
    QMenu *pmnuTray = nullptr;
    QAction *mnuHide = nullptr;
    QAction *mnuShow = nullptr;
    QAction *mnuNew = nullptr;
    QMenu *mnuRecent = nullptr;
    QList<QAction *> mnuRecentNotes;
    QAction *mnuClear = nullptr;
    QAction *mnuRename = nullptr;
    QAction *Sep = nullptr;
    QAction *mnuClose = nullptr;
    std::array<QIcon, 8> Picture1;

    // Fixed fields.
    qint16 intColor = 0;
    qint16 intNotes = 0;
    qint16 intLoaded = 0;
    qint16 intReopen = 0;
    std::array<quint32, 8> lngBackColor {};
    std::array<quint32, 8> lngTextColor {};
    QString strOpenSound;
    QString strCloseSound;

private:
    SettingsService &m_settings;
    TrayService &m_tray;
    NoteHost &m_host;
    bool m_placedOnce = false;
    bool m_paintedOnce = false;
    std::optional<qint16> m_presetColor;
    QTimer *m_caretRest = nullptr;
    int m_caretFlashTime = 0;
};
