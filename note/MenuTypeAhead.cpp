// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuTypeAhead.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace {

// How long after a letter the next one still adds to the word, in the event's milliseconds.
constexpr quint64 WordPauseMs = 1000;

// An item's text as the user reads it: "&&" is an ampersand, a lone "&" marks a mnemonic.
QString shownText(const QAction *item)
{
    const QString text = item->text();
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && ++i == text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}

// The word of one letter typed over and over goes through the items that start with it.
bool oneLetterOver(const QString &word)
{
    return word.size() > 1 && word.count(word.front()) == word.size();
}

} // namespace

MenuTypeAhead::MenuTypeAhead(QMenu *menu)
    : QObject(menu)
    , m_menu(menu)
{
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this] { m_word.clear(); });
}

bool MenuTypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menu && event->type() == QEvent::KeyPress)
        return typed(*static_cast<QKeyEvent *>(event));
    return false;
}

bool MenuTypeAhead::typed(const QKeyEvent &key)
{
    const QString text = key.text();
    if ((key.modifiers() & ~Qt::ShiftModifier) != Qt::NoModifier || text.size() != 1
        || !text.front().isPrint())
        return false;
    const bool goesOn = !m_word.isEmpty() && key.timestamp() - m_lastKey <= WordPauseMs;
    if (!goesOn)
        m_word.clear();
    if (m_word.isEmpty() && text.front().isSpace())
        return false;
    m_lastKey = key.timestamp();
    m_word += text;

    const QString sought = oneLetterOver(m_word) ? m_word.left(1) : m_word;
    const QList<QAction *> items = m_menu->actions();
    const qsizetype active = items.indexOf(m_menu->activeAction());
    // A longer word may still be the item the keyboard is on; a new letter looks past it.
    const qsizetype first = active < 0 ? 0 : sought.size() > 1 ? active : active + 1;
    for (qsizetype n = 0; n < items.size(); ++n) {
        QAction *item = items.at((first + n) % items.size());
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled())
            continue;
        if (shownText(item).startsWith(sought, Qt::CaseInsensitive)) {
            m_menu->setActiveAction(item);
            break;
        }
    }
    // A word that no item starts with moves nothing, and is not the menu's either.
    return true;
}
