// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreWait.h"

#include "note/NoticeLine.h"

#include <QScopedValueRollback>

#include <utility>

namespace {

// Often enough that the work is done soon after the store frees; rarely enough that the note,
// which waits a moment for the store at each try, stays quick to answer meanwhile.
constexpr int RetryMs = 400;

} // namespace

StoreWait::StoreWait(QObject *parent, NoticeLine *notice)
    : QObject(parent)
    , m_notice(notice)
{
    m_timer.setInterval(RetryMs);
    connect(&m_timer, &QTimer::timeout, this, &StoreWait::retryNow);
}

void StoreWait::run(Attempt attempt, const QString &waitingText)
{
    if (m_waiting.empty() && attempt())
        return;
    m_waiting.push_back({ std::move(attempt), waitingText });
    if (!m_timer.isActive())
        m_timer.start();
    tell();
}

void StoreWait::later(Attempt attempt, const QString &waitingText)
{
    m_waiting.push_back({ std::move(attempt), waitingText });
    if (!m_timer.isActive())
        m_timer.start();
    // Work held back from the start says nothing until a try finds the store still busy.
    if (!waitingText.isEmpty())
        tell();
}

void StoreWait::retryNow()
{
    // An attempt may open a message box, whose event loop runs this timer too.
    if (m_trying)
        return;
    const QScopedValueRollback<bool> trying(m_trying, true);
    while (!m_waiting.empty()) {
        // Out of the queue while it runs, back at its head if the store is still busy.
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!next.attempt()) {
            m_waiting.push_front(std::move(next));
            tell();
            return;
        }
    }
    m_timer.stop();
    if (!m_told.isEmpty())
        m_notice->withdraw(m_told);
    m_told.clear();
}

void StoreWait::tell()
{
    if (m_waiting.empty())
        return;
    QString text = m_waiting.front().text;
    for (const Waiting &w : m_waiting) {
        // A close that waits says so, whatever waits before it.
        if (!w.text.isEmpty())
            text = w.text;
    }
    if (text.isEmpty())
        text = tr("The notes store is busy. Plinnet carries on as soon as it is free.");
    // Told once: a line the user typed away stays away until there is something new to say.
    if (text == m_told)
        return;
    m_told = text;
    m_notice->showUntilWithdrawn(text);
}
