// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteZoom.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

namespace {

// Turns Ctrl with certain keys or the wheel into steps along a fixed table of factors. The event
// filter takes key presses from the text widget and wheel turns from its viewport; both end in
// show, which alone changes the step and the font. Sizes are worked out from the font kept on
// leaving the unzoomed step, so repeated zooming gathers no rounding error.
constexpr int StepCount = int(std::size(NoteZoom::Steps));
// One notch of a mouse wheel.
constexpr int Notch = 120;

} // namespace

NoteZoom::Key NoteZoom::keyFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Plus is shifted on many keyboards, and the keypad's keys count too.
    if ((modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::ControlModifier)
        return Key::None;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return Key::In;
    case Qt::Key_Minus:
        return Key::Out;
    case Qt::Key_0:
        return Key::Reset;
    default:
        return Key::None;
    }
}

NoteZoom::NoteZoom(QPlainTextEdit *text)
    : QObject(text)
    , m_text(text)
{
    text->installEventFilter(this);
    text->viewport()->installEventFilter(this);
}

void NoteZoom::zoomBy(int steps)
{
    show(std::clamp(m_step + steps, 0, StepCount - 1));
}

void NoteZoom::reset()
{
    show(Unzoomed);
}

bool NoteZoom::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && watched == m_text) {
        const auto *k = static_cast<QKeyEvent *>(e);
        switch (keyFor(k->key(), k->modifiers())) {
        case Key::In:
            zoomBy(1);
            return true;
        case Key::Out:
            zoomBy(-1);
            return true;
        case Key::Reset:
            reset();
            return true;
        case Key::None:
            return false;
        }
    }
    if (e->type() == QEvent::Wheel && watched == m_text->viewport()) {
        const auto *w = static_cast<QWheelEvent *>(e);
        if ((w->modifiers() & ~Qt::ShiftModifier) != Qt::ControlModifier)
            return false;
        m_wheel += w->angleDelta().y();
        // The division rounds toward zero, so the rest keeps its sign: 150 gives one notch and
        // leaves 30, -150 gives minus one and leaves -30.
        const int notches = m_wheel / Notch;
        m_wheel -= notches * Notch;
        if (notches)
            zoomBy(notches);
        return true;
    }
    return false;
}

void NoteZoom::show(int step)
{
    if (step == m_step)
        return;
    if (m_step == Unzoomed)
        m_unzoomed = m_text->font();

    // The text that stands at the top-left corner is at the top again after the change.
    const int top = m_text->cursorForPosition(QPoint(0, 0)).position();

    // Must be set before factor() is called below, which reads it.
    m_step = step;
    QFont font = m_unzoomed;
    // A font sized in pixels has a point size of -1, so its pixel size is scaled instead, to no
    // less than 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(m_unzoomed.pointSizeF() * factor());
    else
        font.setPixelSize(qMax(1, qRound(m_unzoomed.pixelSize() * factor())));
    m_text->setFont(font);

    // The text area counts its scroll position in lines, which the new size has moved.
    QTextDocument *doc = m_text->document();
    const QTextBlock topBlock = doc->findBlock(top);
    if (auto *layout = qobject_cast<QPlainTextDocumentLayout *>(doc->documentLayout())) {
        // Blocks are laid out only when needed, and a block's first line number depends on the
        // line counts of those before it, so everything up to the top block is laid out first.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            layout->ensureBlockLayout(b);
            if (b == topBlock)
                break;
        }
    }
    int line = topBlock.firstLineNumber();
    if (const QTextLayout *l = topBlock.layout()) {
        const QTextLine at = l->lineForTextPosition(top - topBlock.position());
        if (at.isValid())
            line += at.lineNumber();
    }
    m_text->verticalScrollBar()->setValue(line);
}
