#include "NoticeLine.h"

#include <QEvent>

namespace {

constexpr int ShownMs = 6000;

} // namespace

NoticeLine::NoticeLine(QWidget *textBox)
    : QLabel(textBox)
    , m_textBox(textBox)
{
    setObjectName(QStringLiteral("noticeLine"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setAutoFillBackground(true);
    setMargin(2);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    hide();
    m_timer.setSingleShot(true);
    m_timer.setInterval(ShownMs);
    connect(&m_timer, &QTimer::timeout, this, &NoticeLine::dismiss);
}

void NoticeLine::showNotice(const QString &text)
{
    setText(text);
    setFixedWidth(m_textBox->width());
    adjustSize();
    move(0, 0);
    show();
    raise();
    m_textBox->installEventFilter(this);
    m_timer.start();
}

bool NoticeLine::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_textBox && e->type() == QEvent::KeyPress)
        dismiss();
    return false;
}

void NoticeLine::dismiss()
{
    m_timer.stop();
    m_textBox->removeEventFilter(this);
    hide();
}
