// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteBus.h"

#include "app/AppLog.h"
#include "note/frmMain.h"
#include "services/TrayService.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QEvent>
#include <QFileInfo>
#include <QVariantMap>
#include <QWidget>

#include <cstdlib>

namespace {

// The one note of this process on the bus, once it has joined.
NoteBus *s_note = nullptr;

// More menus than the note ever has open at once (its menu and the saved-notes submenu).
constexpr int OpenMenusAtMost = 4;

} // namespace

QString NoteBus::errorName(Refusal refusal)
{
    const char *name = "NotClosed";
    if (refusal == Refusal::Busy)
        name = "Busy";
    else if (refusal == Refusal::NoTray)
        name = "NoTray";
    return QStringLiteral("org.ventrask.Plinnet.Error.") + QLatin1String(name);
}

bool NoteBus::sessionBusNamed()
{
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    // Without an address the D-Bus library would look for the user's bus here, and failing
    // that start a bus of its own for the display: nothing is started here.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && QFileInfo::exists(QFile::decodeName(runtime) + "/bus");
}

NoteBus::NoteBus(frmMain *form, TrayService &tray, const QString &name)
    : QObject(form)
    , m_form(form)
    , m_tray(tray)
    , m_name(name)
    , m_toldHidden(hidden())
    , m_toldTitle(title())
{
    form->installEventFilter(this);
    connect(form, &frmMain::titleChanged, this, [this] {
        const QString now = title();
        if (now != m_toldTitle) {
            m_toldTitle = now;
            tellChanged(QStringLiteral("Title"), now);
        }
    });
}

void NoteBus::join(frmMain *form, TrayService &tray)
{
    if (s_note || !sessionBusNamed())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QString name
        = QLatin1String(NamePrefix) + QString::number(QCoreApplication::applicationPid());
    auto *note = new NoteBus(form, tray, name);
    // The object is there before the name that leads to it.
    if (!bus.registerObject(QLatin1String(Path), note,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableProperties)
        || !bus.registerService(name)) {
        qCWarning(
            lcApp, "the note is not on the session bus: %s", qPrintable(bus.lastError().message()));
        bus.unregisterObject(QLatin1String(Path));
        delete note;
        return;
    }
    s_note = note;
}

void NoteBus::leave()
{
    if (!s_note)
        return;
    NoteBus *note = s_note;
    s_note = nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const QDBusMessage &call : std::as_const(note->m_closeCalls))
        bus.send(call.createReply());
    note->m_closeCalls.clear();
    bus.unregisterObject(QLatin1String(Path));
    // Waits for the bus to take the name back, so the answers above have left first.
    bus.unregisterService(note->m_name);
}

void NoteBus::messageOpens(const QString &text)
{
    if (!s_note || s_note->m_closeCalls.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const QDBusMessage &call : std::as_const(s_note->m_closeCalls))
        bus.send(call.createErrorReply(errorName(Refusal::NotClosed), text));
    s_note->m_closeCalls.clear();
}

QString NoteBus::title() const
{
    // The window is known by the note's title.
    return m_form->accessibleName();
}

bool NoteBus::hidden() const
{
    return !m_form->isVisible();
}

bool NoteBus::refusedWhileAsking(const QString &what)
{
    if (!QApplication::activeModalWidget())
        return false;
    sendErrorReply(errorName(Refusal::Busy),
        QStringLiteral("it was not %1: a message or dialog of the note waits for an answer")
            .arg(what));
    return true;
}

void NoteBus::closeMenus()
{
    // A menu left open would stay on the screen over nothing.
    for (int i = 0; i < OpenMenusAtMost; ++i) {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        menu->close();
    }
}

void NoteBus::Show()
{
    if (hidden())
        m_form->mnuShow_Click();
    else
        m_form->raise();
    // A message that waits for an answer stays above its note.
    if (QWidget *asking = QApplication::activeModalWidget())
        asking->raise();
}

void NoteBus::Hide()
{
    if (hidden() || refusedWhileAsking(QStringLiteral("hidden")))
        return;
    if (!m_tray.isTrayAvailable()) {
        sendErrorReply(errorName(Refusal::NoTray),
            QStringLiteral("it was not hidden: this desktop has no system tray"));
        return;
    }
    closeMenus();
    m_form->mnuHide_Click();
}

void NoteBus::Close()
{
    if (refusedWhileAsking(QStringLiteral("closed")))
        return;
    closeMenus();
    // Answered by leave() once the note is saved, or by messageOpens() when it stays open.
    setDelayedReply(true);
    m_closeCalls.append(message());
    m_form->mnuClose_Click();
}

bool NoteBus::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_form && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
        const bool now = hidden();
        if (now != m_toldHidden) {
            m_toldHidden = now;
            tellChanged(QStringLiteral("Hidden"), now);
        }
    }
    return false;
}

void NoteBus::tellChanged(const QString &property, const QVariant &value)
{
    QDBusMessage changed = QDBusMessage::createSignal(QLatin1String(Path),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    changed << QLatin1String(Interface) << QVariantMap { { property, value } } << QStringList();
    QDBusConnection::sessionBus().send(changed);
}
