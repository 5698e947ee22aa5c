#pragma once

#include <QLabel>
#include <QTimer>

// A short line over the top of the note's text that tells the user something without getting in
// the way: it takes no focus and no clicks, and goes away by itself after a few seconds or at the
// next key.
class NoticeLine : public QLabel
{
    Q_OBJECT
public:
    // Shows over the text box, which keeps the keyboard.
    explicit NoticeLine(QWidget *textBox);

    void showNotice(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void dismiss();

    QWidget *m_textBox;
    QTimer m_timer;
};
