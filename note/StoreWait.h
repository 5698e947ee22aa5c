// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class NoticeLine;

// Work that needs the notes store while another program (or a note in a long unit) holds it. The
// work is tried again from the event loop until the store lets it through, in the order it was
// asked for, and the notice line says meanwhile that the store is busy. The timer runs only while
// something waits: an idle note has none.
class StoreWait : public QObject
{
    Q_OBJECT
public:
    // An attempt returns false only when the store was busy, to be tried again later; whatever
    // else came of it, it has dealt with it and returns true.
    using Attempt = std::function<bool()>;

    StoreWait(QObject *parent, NoticeLine *notice);

    // Runs the attempt now, unless other work waits already: then, or when the store is busy, it
    // waits its turn. waitingText is what the notice line says while it waits.
    void run(Attempt attempt, const QString &waitingText = QString());
    // Lets the attempt wait its turn without trying it now (the window is not up yet).
    void later(Attempt attempt, const QString &waitingText = QString());
    bool isWaiting() const { return !m_waiting.empty(); }
    // Tries what waits now, in its order, as the timer does.
    void retryNow();

private:
    struct Waiting
    {
        Attempt attempt;
        QString text;
    };
    void tell();

    NoticeLine *m_notice;
    std::deque<Waiting> m_waiting;
    QTimer m_timer;
    QString m_told;
    bool m_trying = false;
};
