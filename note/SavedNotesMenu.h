// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class NoteHost;
class NoticeLine;
class KeptCopyStore;
class StoreWait;

// The saved-notes submenu's side of the store: what its items are to show, read anew before every
// opening of a menu, and what choosing an item does. The window owns the submenu and its items.
class SavedNotesMenu : public QObject
{
    Q_OBJECT
public:
    // Items 0 and 1 are "delete all" and the separator; saved note n is item n + 1.
    static constexpr int FirstNoteItem = 2;

    // window: the parent of the messages; notice: the line over the note's text that offers to
    // take a deletion back. What finds the store busy waits for it in wait, where there is one.
    SavedNotesMenu(QWidget *window, KeptCopyStore &store, NoteHost &host, NoticeLine *notice,
        StoreWait *wait = nullptr);

    struct Items
    {
        // The texts of the saved notes' items, oldest first.
        QStringList texts;
        // The count as stored.
        qint16 count = 0;
    };
    // What the store holds now, as the items are to show it.
    Items read() const;
    // The tool tip of item index, read from the store as it stands now: empty when the saved note
    // there no longer has the item's text (another note changed the list since it was read) or
    // its text shows nothing.
    QString toolTipOf(qint16 index, const QString &itemText) const;
    // Deletes all saved notes after asking (item 0), or hands saved note Index - 1 to a new copy.
    void choose(qint16 index);

    // A title as an item's text: '&' would mark a mnemonic and a tab would start a shortcut label.
    static QString itemText(QString caption);
    // A preview as a tool tip: a tool tip that looks like markup is shown as markup, so the text
    // goes as markup that shows it letter for letter. Empty for an empty preview.
    static QString toolTip(const QString &preview);

signals:
    // Delete All or its Undo changed the list.
    void listChanged();

private:
    void deleteAll();
    bool deleteAllNow();
    bool undoDeleteAll(qint64 copy);
    bool reopenInNewCopy(qint16 number);
    // Runs the attempt through wait, or once where there is none.
    void whenFree(std::function<bool()> attempt);

    QWidget *m_window;
    KeptCopyStore &m_store;
    NoteHost &m_host;
    NoticeLine *m_notice;
    StoreWait *m_wait;
};
