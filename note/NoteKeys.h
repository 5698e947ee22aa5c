// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "note/KeyTable.h"

#include <QObject>

class QKeyEvent;
class QWidget;

// The keys of the note: watches the presses and releases in the text area and says which action
// of the key table a release asks for, judged by the modifiers held when its key went down.
// Presses are left to the text area's own editing; a release that only repeats a held key asks
// for nothing, so a held key acts once, when it is let go. Alt asks for the menu only when it was
// tapped alone.
class NoteKeys : public QObject
{
    Q_OBJECT
public:
    explicit NoteKeys(QWidget *text);

signals:
    void released(KeyTable::Action action);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    static KeyTable::Stroke strokeOf(const QKeyEvent *k);
    void keyPressed(const KeyTable::Stroke &s);
    bool keyReleased(const KeyTable::Stroke &s);
    // The keyboard went elsewhere: what is held now may be let go where the note cannot see it.
    void keyboardAway();
    // While Alt is down alone, the whole program is watched for a mouse button or a move.
    void watchWhileArmed();
    bool isChord(QObject *watched, QEvent *e) const;

    QWidget *m_text;
    KeyTable::Keys m_keys;
    // Sees every event of the program while it is installed.
    QObject *m_programWatch;
};
