#pragma once

#include "note/KeyTable.h"

#include <QObject>

class QWidget;

// The keys of the note: watches the releases in the text area and says which action of the key
// table one asks for. Presses are left to the text area's own editing; a release that only
// repeats a held key asks for nothing, so a held key acts once, when it is let go.
class NoteKeys : public QObject
{
    Q_OBJECT
public:
    explicit NoteKeys(QWidget *text);

signals:
    void released(KeyTable::Action action);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};
