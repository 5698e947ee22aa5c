// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoticeLine.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

namespace {

constexpr int ShownMs = 6000;
// Time enough to notice what happened and reach for the link.
constexpr int ShownWithActionMs = 10000;

bool isModifier(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt
        || key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

} // namespace

NoticeLine::NoticeLine(QWidget *textBox)
    : QLabel(textBox)
    , m_textBox(textBox)
{
    setObjectName(QStringLiteral("noticeLine"));
    // The window's face, like the title's: the text's own face may be large, bold or zoomed.
    QFont face = textBox->window()->font();
    face.setBold(false);
    face.setItalic(false);
    setFont(face);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setMargin(2);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NoticeLine::dismiss);
}

QLabel *NoticeLine::actionLink()
{
    // Made when first needed: a link makes its label build a whole text document, which every
    // note's start would pay for and few notes ever show.
    if (!m_action) {
        m_action = new QLabel(this);
        m_action->setObjectName(QStringLiteral("noticeAction"));
        m_action->setFocusPolicy(Qt::NoFocus);
        m_action->setTextFormat(Qt::RichText);
        // By mouse only: a link that took the keyboard would take it from the text.
        m_action->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        m_action->hide();
        connect(m_action, &QLabel::linkActivated, this, &NoticeLine::runAction);
    }
    return m_action;
}

void NoticeLine::showNotice(const QString &text)
{
    m_run = nullptr;
    if (m_action)
        m_action->hide();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setContentsMargins(0, 0, 0, 0);
    setText(text);
    m_timer.setInterval(ShownMs);
    place();
}

void NoticeLine::showUntilWithdrawn(const QString &text)
{
    showNotice(text);
    m_timer.stop();
}

void NoticeLine::withdraw(const QString &text)
{
    if (isVisible() && !m_run && this->text() == text)
        dismiss();
}

void NoticeLine::showNotice(const QString &text, const QString &actionText, QKeyCombination key,
    std::function<void()> action)
{
    m_run = std::move(action);
    m_key = key;
    actionLink()->setText(
        QStringLiteral("<a href=\"run\">%1</a> (%2)")
            .arg(actionText.toHtmlEscaped(),
                QKeySequence(key).toString(QKeySequence::NativeText).toHtmlEscaped()));
    m_action->adjustSize();
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setText(text);
    // The link sits at the bottom right: beside the message, which wraps short of it, where every
    // word still fits and that costs no line; else on a line of its own below it.
    setContentsMargins(0, 0, 0, m_action->height());
    const int below = heightForWidth(m_textBox->width());
    setContentsMargins(0, 0, m_action->width(), 0);
    const int beside = heightForWidth(m_textBox->width());
    if (beside > below || !wordsFit(m_textBox->width() - m_action->width()))
        setContentsMargins(0, 0, 0, m_action->height());
    m_action->show();
    m_timer.setInterval(ShownWithActionMs);
    place();
}

bool NoticeLine::wordsFit(int width) const
{
    const QFontMetrics metrics(font());
    const int room = width - 2 * margin();
    for (const QString &word : text().split(u' ', Qt::SkipEmptyParts)) {
        if (metrics.horizontalAdvance(word) > room)
            return false;
    }
    return true;
}

void NoticeLine::place()
{
    setFixedWidth(m_textBox->width());
    adjustSize();
    move(0, 0);
    if (m_run)
        m_action->move(
            width() - m_action->width() - margin(), height() - m_action->height() - margin());
    show();
    raise();
    m_textBox->installEventFilter(this);
    m_timer.start();
}

void NoticeLine::runAction()
{
    // Taken out first: the action may show another notice on this line.
    const std::function<void()> run = std::exchange(m_run, nullptr);
    dismiss();
    if (run)
        run();
}

bool NoticeLine::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_textBox || e->type() != QEvent::KeyPress)
        return false;
    const auto *ke = static_cast<QKeyEvent *>(e);
    if (m_run) {
        if (ke->keyCombination() == m_key) {
            runAction();
            return true;
        }
        // The action's key is held down one key at a time.
        if (isModifier(ke->key()))
            return false;
    }
    dismiss();
    return false;
}

void NoticeLine::enterEvent(QEnterEvent *e)
{
    // Only a line with a link takes the pointer; it waits while the user reaches for the link.
    m_timer.stop();
    QLabel::enterEvent(e);
}

void NoticeLine::leaveEvent(QEvent *e)
{
    if (isVisible() && m_run)
        m_timer.start();
    QLabel::leaveEvent(e);
}

void NoticeLine::dismiss()
{
    m_timer.stop();
    m_run = nullptr;
    m_textBox->removeEventFilter(this);
    hide();
}
