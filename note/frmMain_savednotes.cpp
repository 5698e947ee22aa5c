#include "frmMain.h"

#include "note/NoteHost.h"
#include "note/NoteTitle.h"
#include "savednotes/SavedNotesList.h"
#include "services/SettingsService.h"
#include "services/TrayService.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

const QString AppTitle = QStringLiteral("Plinnet");

// A title shown as a menu item: '&' would mark a mnemonic and a tab would start a shortcut label.
QString menuText(QString caption)
{
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace

void frmMain::reopenOrTitle()
{
    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(m_settings);
    intNotes = r.notes;
    intReopen = r.reopen;
    if (r.failed) {
        m_host.warning(nullptr, AppTitle,
                       tr("The saved note could not be opened: %1\n\nIt stays in the list of saved "
                          "notes; this note opens empty.")
                               .arg(m_settings.lastError()));
    }
    if (r.opened) {
        Label1->setText(r.note.title);
        txtWord->setPlainText(r.note.body);
        if (r.note.olderFormat) {
            m_host.information(nullptr, QStringLiteral("Plinnet old version text"),
                               QStringLiteral("This is text of old version of the program. Save "
                                              "it so as you want."));
        }
        return;
    }
    // The date is read before the time, as the title shows them.
    const QDate date = m_host.currentDate();
    const QTime time = m_host.currentTime();
    Label1->setText(NoteTitle::forNewNote(date, time));
}

void frmMain::LoadRecentItem()
{
    const SavedNotesList::Listing listing = SavedNotesList::readListing(m_settings);
    intNotes = listing.count;
    intLoaded = listing.count;

    // Items whose caption has not changed are kept as they are, so an unchanged list costs the
    // menu no new layout when it opens.
    const qsizetype wanted = listing.captions.size();
    for (qsizetype i = 0; i < wanted; ++i) {
        const QString text = menuText(listing.captions.at(i));
        if (2 + i < mnuRecentNotes.size()) {
            if (mnuRecentNotes.at(2 + i)->text() != text)
                mnuRecentNotes.at(2 + i)->setText(text);
            continue;
        }
        QAction *a = mnuRecent->addAction(text);
        a->setObjectName(QStringLiteral("mnuRecentNotes"));
        const auto index = qint16(i + 2);
        connect(a, &QAction::triggered, this, [this, index] { mnuRecentNotes_Click(index); });
        mnuRecentNotes << a;
    }
    while (mnuRecentNotes.size() > 2 + wanted)
        delete mnuRecentNotes.takeLast();
    mnuRecent->menuAction()->setVisible(listing.count != 0);
}

void frmMain::UnloadRecentItem()
{
    // The items are taken down by the LoadRecentItem that always follows, which reuses those
    // that still show the same saved note.
}

void frmMain::mnuRecentNotes_Click(qint16 Index)
{
    if (Index == 0) {
        if (m_host.question(this, AppTitle, QStringLiteral("Are you sure you want to delete all notes?"))
                    == NoteHost::Answer::Yes
            && !SavedNotesList::deleteAll(m_settings)) {
            m_host.warning(this, AppTitle,
                           tr("The saved notes could not be deleted: %1").arg(m_settings.lastError()));
        }
        return;
    }
    if (Index < 2)
        return;

    const auto number = qint16(Index - 1);
    if (!SavedNotesList::handOver(m_settings, number)) {
        m_host.warning(this, AppTitle,
                       tr("The saved note could not be opened: %1").arg(m_settings.lastError()));
        return;
    }
    QString error;
    if (!m_host.startCopy(&error)) {
        // Nobody will take the note: let the next note that starts be a new one.
        SavedNotesList::handOver(m_settings, 0);
        m_host.warning(this, AppTitle, tr("A new note could not be started. %1").arg(error));
    }
}

bool frmMain::Form_QueryUnload()
{
    using SavedNotesList::SaveResult;
    switch (SavedNotesList::saveNote(m_settings, Label1->text(), txtWord->toPlainText())) {
    case SaveResult::NothingToSave:
    case SaveResult::Saved:
        return true;
    case SaveResult::ListFull:
        m_host.warning(this, AppTitle,
                       tr("The list of saved notes is full (%1 notes), so this note cannot be saved. "
                          "It stays open; delete the saved notes you no longer need, then close it "
                          "again.")
                               .arg(SavedNotesList::MaxNotes));
        return false;
    case SaveResult::Failed:
        m_host.warning(this, AppTitle,
                       tr("This note could not be saved: %1\n\nIt stays open so that its text is not "
                          "lost.")
                               .arg(m_settings.lastError()));
        return false;
    }
    return false;
}

void frmMain::closeEvent(QCloseEvent *e)
{
    if (!Form_QueryUnload()) {
        e->ignore();
        // A note that could not be saved must not stay out of sight in the tray.
        if (!isVisible())
            show();
        return;
    }
    e->accept();
    m_host.endProcess(0);
}

void frmMain::mnuClose_Click()
{
    m_tray.RemoveTrayIcon(this, Picture1[intColor]);
    close();
}
