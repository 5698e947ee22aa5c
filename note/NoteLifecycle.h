// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/SavedNotesList.h"

#include <QObject>
#include <QString>

#include <functional>

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QWidget;
class DraftKeeper;
class NoteHost;
class NoteStore;
class NoticeLine;
class SettingsService;
class StoreWait;

// The note's life in the store, from the saved note it opens as to the save that ends it: the
// reopening at the start, the hand-over of the reopened note once the window is up, the drafts,
// the saves the desktop asks for, and the close. Whoever asks the note to close (the close
// command, the window's close event, the system ending it, a busy store that frees) goes the one
// way closeEvent goes. The window forwards its close event and its entry points here.
class NoteLifecycle : public QObject
{
    Q_OBJECT
public:
    // What of the window the note's life reads and changes.
    struct Window
    {
        QWidget *window = nullptr;
        QLabel *title = nullptr;
        QPlainTextEdit *text = nullptr;
        // The close command, which an end from outside runs once the keys on their way are in.
        std::function<void()> closeCommand;
        // The count of saved notes and the record asked for, as the reopening read them.
        std::function<void(qint16 notes, qint16 reopen)> listRead;
    };

    // notice: the line over the text; wait: where work that finds the store busy waits its turn.
    NoteLifecycle(Window window, NoteStore &store, NoteHost &host, SettingsService &settings,
        NoticeLine *notice, StoreWait *wait);

    // Before the start: the note opens as a new one holding text, and takes no saved note.
    void giveText(const QString &text);
    // The start, before the window shows: the saved note handed to this copy goes in place, or
    // the note is titled as a new one.
    void reopenOrTitle();
    // The window is up: a long text goes in place, drafts are kept from now on, the reopened
    // note leaves the list and the notes of processes that died come back.
    void windowShown();
    // The note's text as it will be saved, also while a long text waits to be put in place.
    QString text() const;
    // The title was renamed: its draft is kept at once.
    void renamed();

    // The window's entry points of the same names (frmMain.h tells what each does).
    bool queryUnload();
    void closeEvent(QCloseEvent *e);
    void endFromOutside();
    void saveAtLastChance();
    void saveForSession();

signals:
    // The saved note that waited for a busy store has opened, with its title.
    void titleChanged();
    // This note changed the saved-notes list: saved into it, or its reopened note taken out.
    void listChanged();

private:
    enum class Reopening { StoreBusy, Opened, NothingOpened };
    enum class Closing { Saved, StoreBusy, Refused };

    // The one reopen, at the start (shown false) and once a busy store frees. StoreBusy: another
    // program held the store and nothing was done.
    Reopening reopen(bool shown);
    bool newNoteAnyway();
    void useReopen(const SavedNotesList::Reopen &r, bool shown);
    bool takeOverReopened();

    SavedNotesList::SaveResult saveNote();
    // The one close step: saves, and tells what stopped it but a busy store, which the notice
    // line tells. Asked again to end while the message was open, it tries once more.
    Closing tryToClose();
    void waitToClose();
    bool closeWhenSaved();
    void putText(const QString &text, bool later);

    Window m_window;
    NoteStore &m_store;
    NoteHost &m_host;
    SettingsService &m_settings;
    StoreWait *m_wait;
    DraftKeeper *m_drafts;
    // A long reopened text, put in place only once the window is up so that the window does not
    // wait for its layout.
    QString m_textToPut;
    bool m_textPending = false;
    bool m_textGiven = false;
    // The saved note this one was opened from, until it has left the list.
    SavedNotesList::Reopened m_reopened;
    // The note was asked to close and waits for the store to save it.
    bool m_closeWaits = false;
    bool m_closing = false;
    bool m_endAskedAgain = false;
    // Ended from outside: the keys already on their way are being taken first.
    bool m_catchingUp = false;
    // The note was ended from outside (a signal, the session's end, the display gone) rather
    // than closed by the user.
    bool m_endedFromOutside = false;
};
