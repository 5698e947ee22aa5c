#include "frmMain.h"

#include "note/AutoRepeat.h"
#include "note/CaretRest.h"
#include "note/DesktopHints.h"
#include "note/DraftKeeper.h"
#include "note/Geometry.h"
#include "note/MainLoop.h"
#include "note/NoteAccessibility.h"
#include "note/NoteHost.h"
#include "note/NoteText.h"
#include "note/NoticeLine.h"
#include "note/SavedNotesMenu.h"
#include "note/StoreWait.h"
#include "note/TrayBridge.h"
#include "savednotes/NoteStore.h"
#include "services/SettingsService.h"
#include "services/TrayService.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

frmMain::frmMain(
    SettingsService &settings, NoteStore &store, TrayService &tray, NoteHost &host, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_settings(settings)
    , m_store(store)
    , m_tray(tray)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmMain"));
    NoteAccessibility::isWindow(this);
    QFont windowFont(designFamily(QStringLiteral("Tahoma")));
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);
    // The design size; ShowForm moves the window to its start place.
    setGeometry(
        17, 17, Geometry::toPixels(Geometry::OpenWidth), Geometry::toPixels(Geometry::OpenHeight));
    createControls();
    createMenus();

    m_caretRest = new CaretRest(txtWord);
    createKeys();
    m_notice = new NoticeLine(txtWord);
    m_storeWait = new StoreWait(this, m_notice);
    m_savedNotesMenu = new SavedNotesMenu(
        this, mnuRecent, mnuRecentNotes, m_store, m_host, m_notice, m_storeWait);
    connect(m_savedNotesMenu, &SavedNotesMenu::chosen, this, &frmMain::mnuRecentNotes_Click);
    createTray();
    m_draftKeeper = new DraftKeeper(this, Label1, txtWord, m_store, m_notice);
}

frmMain::~frmMain() = default;

QString frmMain::designFamily(const QString &family)
{
    // The design's face is rarely installed outside Windows. Looking for a stand-in through every
    // installed font costs each note a millisecond or two; the desktop's own face is a good one.
    if (family == QLatin1String("Tahoma") && !QFontDatabase::hasFamily(family))
        return QApplication::font().family();
    return family;
}

void frmMain::Form_Load(qint16 takenColor)
{
    startUp(takenColor);
    MainLoop loop(*this);
    loop.run();
}

void frmMain::startUp(qint16 takenColor)
{
    loadTextFont();
    loadHoverCursors();
    m_settings.ApplyCaptions(this);
    loadSounds();
    loadColor(takenColor);
    reopenOrTitle();
    NoteAccessibility::titleChanged(this, Label1->text());
    setHelpFile();
    ShowForm();
}

void frmMain::finishStartUpAfterShow()
{
    emit shownOnScreen();
    // No key can reach the note before its window is up, so the round trip waits until then.
    AutoRepeat::makeDetectable();
    if (m_textPending) {
        NoteText::put(txtWord, m_textToPut);
        m_textPending = false;
        m_textToPut.clear();
    }
    // The note it was opened from leaves the list only now that the note can keep its text.
    // Each step waits its turn while another program holds the store.
    m_draftKeeper->start();
    m_storeWait->run([this] { return takeOverReopened(); });
    m_storeWait->run([this] { return m_draftKeeper->recover(); });
    // Nobody can open the menu before the window is up, so a long list of saved notes need not
    // hold up its first showing.
    LoadRecentItem();
    // Lay the menus out once now, while the note is idle, so that their first opening is quick.
    mnuRecent->ensurePolished();
    mnuRecent->sizeHint();
    pmnuTray->ensurePolished();
    pmnuTray->sizeHint();
}

void frmMain::setHelpFile()
{
    qApp->setProperty("helpFile", m_host.programDirectory() + QStringLiteral("/PLINNET.HLP"));
}

void frmMain::ShowForm()
{
    // A frameless tool window that stays on top: no taskbar entry, no decorations.
    const QSize size(Geometry::toPixels(widthTwips()), Geometry::toPixels(heightTwips()));
    setGeometry(QRect(Geometry::StartPlace, size));
    DesktopHints::skipTaskbarAndPager(this);
    show();
    raise();
    activateWindow();
}

int frmMain::widthTwips() const
{
    return Geometry::toTwips(width());
}

int frmMain::heightTwips() const
{
    return Geometry::toTwips(height());
}

void frmMain::setWidthTwips(int twips)
{
    resize(Geometry::toPixels(twips), height());
}

void frmMain::setHeightTwips(int twips)
{
    resize(width(), Geometry::toPixels(twips));
}

void frmMain::setSizeTwips(int width, int height)
{
    resize(Geometry::toPixels(width), Geometry::toPixels(height));
}

bool frmMain::event(QEvent *e)
{
    // What the user cannot see before the window is up waits until it has been painted.
    if (e->type() == QEvent::Paint && !m_paintedOnce) {
        m_paintedOnce = true;
        QTimer::singleShot(0, this, &frmMain::finishStartUpAfterShow);
    }
    // Some window managers leave Qt with a stale position for a frameless tool window, which
    // throws moving and resizing off; placing it once more on first activation sets Qt straight.
    if (e->type() == QEvent::WindowActivate && !m_placedOnce) {
        m_placedOnce = true;
        if (pos() != Geometry::StartPlace)
            move(Geometry::StartPlace);
    }
    return QWidget::event(e);
}

void frmMain::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutControls();
}
