// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QObject>

class QPlainTextEdit;

// Makes the note's text larger or smaller for as long as the note is open: Ctrl+Plus (or Ctrl+=,
// or Ctrl and the keypad's plus), Ctrl+Minus and Ctrl with the wheel step between half and four
// times the preference's size, and Ctrl+0 goes back to it. Only the text changes: the caret and
// the first line shown stay where they were, and nothing is stored.
class NoteZoom : public QObject
{
    Q_OBJECT
public:
    // The sizes, as factors of the preference's, smallest first.
    static constexpr double Steps[]
        = { 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0 };
    static constexpr int Unzoomed = 5;

    enum class Key { None, In, Out, Reset };
    // What a key pressed with these modifiers asks of the zoom.
    static Key keyFor(int key, Qt::KeyboardModifiers modifiers);

    explicit NoteZoom(QPlainTextEdit *text);

    // The factor the text shows now.
    double factor() const { return Steps[m_step]; }
    // Moves by steps (negative: smaller), within the smallest and largest size.
    void zoomBy(int steps);
    void reset();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void show(int step);

    QPlainTextEdit *m_text;
    // The preference's face, taken when the text first leaves it.
    QFont m_unzoomed;
    int m_step = Unzoomed;
    // Wheel turns smaller than a notch, as touchpads give them, add up to one.
    int m_wheel = 0;
};
