// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

class QAbstractScrollArea;

// Lets the text caret blink while the user works and stand still soon after, so that an
// idle note has no timer left to wake it. Any key, click, input-method event or focus-in on the
// text area sets it blinking again.
class CaretRest : public QObject
{
    Q_OBJECT
public:
    // Soon enough after the last key that a note that is not being typed in is quiet again
    // within two seconds, the draft's write included.
    static constexpr int DefaultRestMs = 1500;

    explicit CaretRest(QAbstractScrollArea *text, int restMs = DefaultRestMs);

    bool isResting() const { return !m_rest.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void wake();
    void rest();

    QTimer m_rest;
    int m_flashTime = 0;
};
