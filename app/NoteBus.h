// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>

class frmMain;
class TrayService;

// A note's place on the session bus, where the terminal's --show-all, --hide-all, --close-all
// and --list-open find it: the name org.ventrask.Plinnet.instance<PID>, and one object with the
// note's show, hide and close commands and its title and whether it is in the tray. A note
// without a session bus goes on as ever and says nothing of it.
//
// A caller always gets an answer: a note whose message box or rename dialog waits for the user
// refuses to hide or close (Busy), a note with no tray to hide in says so (NoTray), and a close
// that the note refuses (the note could not be saved, and says why in a message box) answers
// with the message's text (NotClosed). A close that waits for a busy store answers once the note
// has saved and closed.
class NoteBus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.ventrask.Plinnet.Note")
    Q_PROPERTY(QString Title READ title SCRIPTABLE true)
    Q_PROPERTY(bool Hidden READ hidden SCRIPTABLE true)

public:
    // A note's name is the prefix followed by its process id.
    static constexpr char NamePrefix[] = "org.ventrask.Plinnet.instance";
    static constexpr char Path[] = "/org/ventrask/Plinnet";
    static constexpr char Interface[] = "org.ventrask.Plinnet.Note";

    // Whether this process is told of a session bus at all: an address in
    // DBUS_SESSION_BUS_ADDRESS, or the user's bus in XDG_RUNTIME_DIR. Nothing is started to find
    // one.
    static bool sessionBusNamed();

    // Takes the note's name and puts its object on the session bus, once the window is up;
    // nothing when there is no bus to reach.
    static void join(frmMain *form, TrayService &tray);
    // The note has closed, saved: the closes asked over the bus are answered and the name is
    // given up at once, before the process waits for anything.
    static void leave();
    // One of the note's message boxes opens with text: a close asked over the bus and not yet
    // done has its answer, the note staying open.
    static void messageOpens(const QString &text);

    QString title() const;
    bool hidden() const;

public slots:
    // Back from the tray, as the tray icon brings it, and raised; a note on the screen is raised.
    Q_SCRIPTABLE void Show();
    // To the tray, as the note's hide command.
    Q_SCRIPTABLE void Hide();
    // The close command: the note is saved and ends. Answered once it has.
    Q_SCRIPTABLE void Close();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    enum class Refusal { Busy, NoTray, NotClosed };

    NoteBus(frmMain *form, TrayService &tray, const QString &name);

    // The error a refusal answers with: org.ventrask.Plinnet.Error.Busy and so on.
    static QString errorName(Refusal refusal);

    // Refuses the call when a window of the note waits for the user; true when it did.
    bool refusedWhileAsking(const QString &what);
    void closeMenus();
    void tellChanged(const QString &property, const QVariant &value);

    frmMain *m_form;
    TrayService &m_tray;
    QString m_name;
    bool m_toldHidden = false;
    QString m_toldTitle;
    // The closes asked over the bus that wait for their answer.
    QList<QDBusMessage> m_closeCalls;
};
