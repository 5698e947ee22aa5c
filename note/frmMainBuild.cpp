// SPDX-License-Identifier: GPL-3.0-or-later
// The building of the note window: its controls, menus and helpers, one area at a time in the
// order the constructor calls them, and the layout of the controls by the window's size.
#include "frmMain.h"

#include "dialogs/DesignFont.h"
#include "note/Artwork.h"
#include "note/CaretRest.h"
#include "note/ChromeLayout.h"
#include "note/Geometry.h"
#include "note/HoverButtons.h"
#include "note/MenuToolTips.h"
#include "note/MenuTypeAhead.h"
#include "note/NoteAccessibility.h"
#include "note/NoteKeys.h"
#include "note/NoteLifecycle.h"
#include "note/NoteZoom.h"
#include "note/NoticeLine.h"
#include "note/ResizeGrip.h"
#include "note/SavedNotesMenu.h"
#include "note/StoreWait.h"
#include "note/SyncWatch.h"
#include "note/TitleColor.h"
#include "note/TrayBridge.h"
#include "note/WindowDrag.h"
#include "savednotes/NoteStore.h"
#include "services/TrayService.h"
#include "services/Twips.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

QRect pixelRect(const QRect &twips)
{
    return QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()), twipsToPixels(twips.width()),
        twipsToPixels(twips.height()));
}

} // namespace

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
    setFont(DesignFont::window());
    // The design size; ShowForm moves the window to its start place.
    setGeometry(17, 17, twipsToPixels(Geometry::OpenWidth), twipsToPixels(Geometry::OpenHeight));
    createControls();
    createChrome();
    createMenus();
    createKeys();
    createNotices();
    createSavedNotesMenu();
    createTray();
    createLifecycle();
}

frmMain::~frmMain() = default;

void frmMain::createControls()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAttribute(Qt::WA_NoMousePropagation);

    txtWord = new QPlainTextEdit(this);
    txtWord->setObjectName(QStringLiteral("txtWord"));
    txtWord->setFrameShape(QFrame::NoFrame);
    txtWord->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtWord->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtWord->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtWord->setTabChangesFocus(false);
    txtWord->setAttribute(Qt::WA_NoMousePropagation);
    txtWord->setFocus();

    // Each hover face is made after its idle face, so that it lies above it. The tool tips that
    // are caption ids get their texts with the window's other captions.
    Image5 = createImage("Image5", QStringLiteral("menu-idle"), QString());
    Image6 = createImage("Image6", QStringLiteral("menu-hover"), QStringLiteral("110"));
    Image3 = createImage("Image3", QStringLiteral("hide-idle"), tr("Hide"));
    Image4 = createImage("Image4", QStringLiteral("hide-hover"), QStringLiteral("102"));
    Image1 = createImage("Image1", QStringLiteral("close-idle"), tr("Close"));
    Image2 = createImage("Image2", QStringLiteral("close-hover"), QStringLiteral("103"));
    ResizeConer = createImage("ResizeConer", QStringLiteral("grip"), QString());
    ResizeConer->setCursor(Qt::SizeFDiagCursor);
    layoutControls();
}

QLabel *frmMain::createImage(const char *name, const QString &face, const QString &toolTip)
{
    auto *image = new QLabel(this);
    image->setObjectName(QLatin1String(name));
    image->setPixmap(Artwork::sharp(QStringLiteral(":/faces/") + face, devicePixelRatioF()));
    image->setToolTip(toolTip);
    // A press on a button or the grip must not reach the background, which would move the window.
    image->setAttribute(Qt::WA_NoMousePropagation);
    return image;
}

void frmMain::createChrome()
{
    m_hoverButtons = new HoverButtons(
        this, Label1, txtWord->viewport(), { Image1, Image2, Image3, Image4, Image5, Image6 });
    connect(m_hoverButtons, &HoverButtons::closeClicked, this, &frmMain::mnuClose_Click);
    connect(m_hoverButtons, &HoverButtons::hideClicked, this, &frmMain::mnuHide_Click);
    connect(m_hoverButtons, &HoverButtons::menuReleased, this,
        [this](QPointF at) { PopupFormMenu(float(at.x()), float(at.y())); });

    m_windowDrag = new WindowDrag(this);
    m_windowDrag->addHandle(this);
    m_windowDrag->addHandle(Label1);
    connect(m_windowDrag, &WindowDrag::doubleClicked, this, [this](QWidget *handle) {
        if (handle == Label1)
            DefaultSize();
    });
    // The note's own menu is what a right click on the note itself opens, at the pointer.
    connect(m_windowDrag, &WindowDrag::rightClicked, this, [this](QPoint at) {
        PopupFormMenu(float(pixelsToTwips(at.x())), float(pixelsToTwips(at.y())));
    });

    m_resizeGrip = new ResizeGrip(ResizeConer);
    connect(m_resizeGrip, &ResizeGrip::heldChanged, this,
        [this](bool held) { blnResizing = held ? -1 : 0; });
    m_titleColor = new TitleColor(Label1, txtWord);

    // A screen reader presses a button as a click on its hover face would; the menu opens where
    // the Alt key opens it.
    NoteAccessibility::describe({ this, Label1, txtWord, ResizeConer,
        { Image1, Image2, Image3, Image4, Image5, Image6 }, [this] { mnuClose_Click(); },
        [this] { mnuHide_Click(); }, [this] { PopupFormMenu(30, 30); } });
}

void frmMain::createMenus()
{
    // The captions are ids until the load handler puts their texts in place.
    const auto item = [this](QMenu *menu, const char *name, const char *caption) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    pmnuTray = new QMenu(this);
    pmnuTray->setObjectName(QStringLiteral("pmnuTray"));
    pmnuTray->setTitle(QStringLiteral("[Tray]"));
    mnuHide = item(pmnuTray, "mnuHide", "102");
    mnuHide->setShortcut(QKeySequence(Qt::Key_F4));
    mnuShow = item(pmnuTray, "mnuShow", "104");
    mnuShow->setVisible(false);
    mnuNew = item(pmnuTray, "mnuNew", "101");
    mnuNew->setShortcut(QKeySequence(Qt::Key_F2));
    mnuRecent = pmnuTray->addMenu(QStringLiteral("105"));
    mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
    mnuRecent->menuAction()->setObjectName(QStringLiteral("mnuRecentAction"));
    // Forty titles of dates and times look alike: each item tells the start of its note's text.
    connect(mnuRecent, &QMenu::hovered, this, &frmMain::LoadRecentToolTip);
    new MenuToolTips(mnuRecent);
    new MenuTypeAhead(mnuRecent);
    mnuRecentNotes << item(mnuRecent, "mnuRecentNotes", "106");
    mnuRecentNotes << mnuRecent->addSeparator();
    mnuClear = item(pmnuTray, "mnuClear", "107");
    mnuClear->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    mnuRename = item(pmnuTray, "mnuRename", "108");
    mnuRename->setShortcut(QKeySequence(Qt::Key_F3));
    Sep = pmnuTray->addSeparator();
    Sep->setObjectName(QStringLiteral("Sep"));
    mnuClose = item(pmnuTray, "mnuClose", "103");

    connect(mnuHide, &QAction::triggered, this, &frmMain::mnuHide_Click);
    connect(mnuNew, &QAction::triggered, this, &frmMain::mnuNew_Click);
    connect(mnuRecentNotes.at(0), &QAction::triggered, this, [this] { mnuRecentNotes_Click(0); });
    connect(mnuClear, &QAction::triggered, this, &frmMain::mnuClear_Click);
    connect(mnuRename, &QAction::triggered, this, &frmMain::mnuRename_Click);
    connect(mnuClose, &QAction::triggered, this, &frmMain::mnuClose_Click);
    connect(mnuShow, &QAction::triggered, this, &frmMain::mnuShow_Click);

    // The labels only show the keys: a shortcut of the menu must never run its command as well.
    for (QAction *a : pmnuTray->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
}

void frmMain::createKeys()
{
    // The caret's watch goes on the text first, so that it still sees the keys the key helper
    // takes for itself.
    m_caretRest = new CaretRest(txtWord);
    // The zoom takes the presses of its keys; the key helper, watching from after it, hears them
    // first all the same.
    new NoteZoom(txtWord);
    m_keys = new NoteKeys(txtWord);
    connect(m_keys, &NoteKeys::released, this, &frmMain::runKey);
}

void frmMain::createNotices()
{
    m_notice = new NoticeLine(txtWord);
    m_storeWait = new StoreWait(this, m_notice);
    m_sync = new SyncWatch(this, m_store, m_notice);
}

void frmMain::createSavedNotesMenu()
{
    m_savedNotesMenu = new SavedNotesMenu(this, m_store, m_host, m_notice, m_storeWait);
    connect(m_savedNotesMenu, &SavedNotesMenu::listChanged, m_sync, &SyncWatch::listChanged);
    connect(pmnuTray, &QMenu::aboutToShow, m_sync, &SyncWatch::menuOpening);
}

void frmMain::createTray()
{
    m_trayBridge = new TrayBridge(m_tray, m_settings, this);
    // The icon's messages reach the note through the picture box that stands for it.
    connect(&m_tray, &TrayService::trayMouseMove, this,
        [this](int x) { Picture1_MouseMove(intColor, 0, 0, float(x), 0.0f); });
    connect(&m_tray, &TrayService::trayLost, this, &frmMain::mnuShow_Click);
    connect(m_trayBridge, &TrayBridge::leftButtonUp, this, &frmMain::mnuShow_Click);
    connect(m_trayBridge, &TrayBridge::rightButtonUp, this, &frmMain::openTrayMenu);
    m_tray.setIconMenu(pmnuTray);
}

void frmMain::createLifecycle()
{
    NoteLifecycle::Window window { this, Label1, txtWord, [this] { mnuClose_Click(); },
        [this](qint16 notes, qint16 reopen) {
            intNotes = notes;
            intReopen = reopen;
        } };
    m_lifecycle
        = new NoteLifecycle(std::move(window), m_store, m_host, m_settings, m_notice, m_storeWait);
    connect(m_lifecycle, &NoteLifecycle::titleChanged, this, &frmMain::titleChanged);
    connect(m_lifecycle, &NoteLifecycle::listChanged, m_sync, &SyncWatch::listChanged);
}

void frmMain::layoutControls()
{
    const ChromeLayout::Rects r = ChromeLayout::rects(widthTwips(), heightTwips());
    ResizeConer->setGeometry(pixelRect(r.ResizeConer));
    txtWord->setGeometry(pixelRect(r.txtWord));
    Image1->setGeometry(pixelRect(r.Image1));
    Image2->setGeometry(pixelRect(r.Image2));
    Image3->setGeometry(pixelRect(r.Image3));
    Image4->setGeometry(pixelRect(r.Image4));
    Label1->setGeometry(pixelRect(r.Label1));
    Image5->setGeometry(pixelRect(r.Image5));
    Image6->setGeometry(pixelRect(r.Image6));
}
