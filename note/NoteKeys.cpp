#include "NoteKeys.h"

#include <QKeyEvent>
#include <QWidget>

NoteKeys::NoteKeys(QWidget *text)
    : QObject(text)
{
    text->installEventFilter(this);
}

bool NoteKeys::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, e);
    const auto *k = static_cast<QKeyEvent *>(e);
    if (k->isAutoRepeat())
        return false;
    const KeyTable::Action action = KeyTable::actionFor(k->key(), KeyTable::maskOf(k->modifiers()));
    if (action == KeyTable::Action::None)
        return false;
    emit released(action);
    return true;
}
