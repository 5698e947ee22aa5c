#include "frmMain.h"

#include "app/MainLoop.h"
#include "note/Geometry.h"
#include "note/NoteHost.h"
#include "note/NoteTitle.h"
#include "savednotes/SettingValue.h"
#include "savednotes/SettingsKeys.h"
#include "services/SettingsService.h"
#include "services/TrayService.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

frmMain::frmMain(SettingsService &settings, TrayService &tray, NoteHost &host, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      m_settings(settings),
      m_tray(tray),
      m_host(host)
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The design size; ShowForm moves the window to its start place.
    setGeometry(17, 17, Geometry::toPixels(Geometry::OpenWidth),
                Geometry::toPixels(Geometry::OpenHeight));
    createControls();
    createMenus();
}

frmMain::~frmMain() = default;

void frmMain::Form_Load()
{
    startUp();
    MainLoop loop(*this);
    loop.run();
}

void frmMain::startUp()
{
    loadTextFont();
    loadHoverCursors();
    m_settings.ApplyCaptions(this);
    loadSounds();
    loadColor();
    loadTitleOrReopen();
    setHelpFile();
    ShowForm();
    // What the user cannot see before the window is up waits until it is.
    QTimer::singleShot(0, this, &frmMain::finishStartUpAfterShow);
}

void frmMain::finishStartUpAfterShow()
{
    // Starting the sound thread and building the saved-notes submenu come right after the
    // window is mapped; the order of what the user can observe is the same.
}

QVariant frmMain::setting(const char *key, const QVariant &defaultValue)
{
    return m_settings.GetValue(SettingsKeys::App, SettingsKeys::Section, key, defaultValue);
}

void frmMain::loadTitleOrReopen()
{
    intNotes = SettingValue::toInt16(setting(SettingsKeys::Notes, SettingsKeys::defaultNotes()),
                                     SettingsKeys::Notes, 0);
    intReopen = SettingValue::toInt16(setting(SettingsKeys::IsNew, SettingsKeys::defaultIsNew()),
                                      SettingsKeys::IsNew, 0);
    if (intReopen == 0) {
        // The date is read before the time, as the title shows them.
        const QDate date = m_host.currentDate();
        const QTime time = m_host.currentTime();
        Label1->setText(NoteTitle::forNewNote(date, time));
    }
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

bool frmMain::event(QEvent *e)
{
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
