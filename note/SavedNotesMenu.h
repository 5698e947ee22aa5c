#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class NoteHost;
class NoticeLine;
class NoteStore;
class StoreWait;

// The saved-notes submenu: one item per saved note under "delete all" and a separator, rebuilt
// from the store before every opening of a menu, and what choosing an item does.
class SavedNotesMenu : public QObject
{
    Q_OBJECT
public:
    // Items 0 and 1 are "delete all" and the separator; saved note n is item n + 1.
    static constexpr int FirstNoteItem = 2;

    // items is the window's item family, which starts with the two fixed items; notice is the
    // line over the note's text that offers to take a deletion back. What finds the store busy
    // waits for it in wait, where there is one.
    SavedNotesMenu(QWidget *window, QMenu *submenu, QList<QAction *> &items, NoteStore &store,
        NoteHost &host, NoticeLine *notice, StoreWait *wait = nullptr);

    // Makes the items show what the store holds now; returns the count as stored.
    qint16 load();
    // Deletes all saved notes after asking (item 0), or hands saved note Index - 1 to a new copy.
    void choose(qint16 index);

    // A title as an item's text: '&' would mark a mnemonic and a tab would start a shortcut label.
    static QString itemText(QString caption);

signals:
    void chosen(qint16 index);

private:
    void deleteAll();
    bool deleteAllNow();
    bool undoDeleteAll(qint64 copy);
    bool reopenInNewCopy(qint16 number);
    // Runs the attempt through wait, or once where there is none.
    void whenFree(std::function<bool()> attempt);

    QWidget *m_window;
    QMenu *m_submenu;
    QList<QAction *> &m_items;
    NoteStore &m_store;
    NoteHost &m_host;
    NoticeLine *m_notice;
    StoreWait *m_wait;
};
