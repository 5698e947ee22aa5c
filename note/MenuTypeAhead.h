// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;
class QMenu;

// Moves a menu's keyboard to the next item whose text starts with what is typed, as list views
// do: letters typed within a second of each other make one word, and the same letter typed
// again goes on to the next item that starts with it. Keys with Ctrl, Alt or Meta, and keys that
// type nothing (the arrows, Enter, Esc), stay the menu's, and so does a space that starts no word.
class MenuTypeAhead : public QObject
{
public:
    explicit MenuTypeAhead(QMenu *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typed(const QKeyEvent &key);

    QMenu *m_menu;
    QString m_word;
    quint64 m_lastKey = 0;
};
