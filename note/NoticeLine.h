// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QLabel>
#include <QTimer>

#include <functional>

// A short line over the top of the note's text that tells the user something without getting in
// the way: it takes no focus, and goes away by itself after a few seconds or at the next key.
// A line that offers something to do (take a deletion back) has a link for the mouse and a key
// for the keyboard, and stays while the pointer rests on it; a plain line takes no clicks.
class NoticeLine : public QLabel
{
    Q_OBJECT
public:
    // Shows over the text box, which keeps the keyboard.
    explicit NoticeLine(QWidget *textBox);

    void showNotice(const QString &text);
    // Shows the text until withdraw takes it away (or a key, as any line); for a state that
    // lasts, such as the store being busy.
    void showUntilWithdrawn(const QString &text);
    // Takes the line away if it still shows that text.
    void withdraw(const QString &text);
    // Shows the text with the link actionText at its end; the link or the key runs action, once,
    // and takes the line away.
    void showNotice(const QString &text, const QString &actionText, QKeyCombination key,
        std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void place();
    // Every word of the text fits a line this wide.
    bool wordsFit(int width) const;
    void runAction();
    void dismiss();
    QLabel *actionLink();

    QWidget *m_textBox;
    QLabel *m_action = nullptr;
    QTimer m_timer;
    QKeyCombination m_key;
    std::function<void()> m_run;
};
