// SPDX-License-Identifier: GPL-3.0-or-later
#include "TitleColor.h"

#include "note/Palette.h"

#include <QFocusEvent>
#include <QWidget>

TitleColor::TitleColor(QWidget *title, QWidget *text)
    : QObject(title)
    , m_title(title)
{
    text->installEventFilter(this);
}

void TitleColor::setColor(quint32 bgr)
{
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, Palette::toColor(bgr));
    m_title->setPalette(p);
}

bool TitleColor::eventFilter(QObject *, QEvent *e)
{
    // The note's own menu borrows the focus only while it is open; the text keeps it.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        if (static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            setColor(e->type() == QEvent::FocusIn ? Focused : Unfocused);
    }
    return false;
}
