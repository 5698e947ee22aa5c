// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalWindow.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>

namespace {

void restore(QWidget *window)
{
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

class KeepUp : public QObject
{
public:
    explicit KeepUp(QDialog *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_dialog && e->type() == QEvent::WindowStateChange
            && m_dialog->isMinimized())
            // Once the window manager is done minimising, not in the middle of it.
            QTimer::singleShot(0, m_dialog, [this] { bringBack(); });
        return QObject::eventFilter(watched, e);
    }

private:
    void bringBack()
    {
        if (!m_dialog->isVisible() && !m_dialog->isMinimized())
            return;
        // Some window managers minimise a dialog's whole group, the note included.
        if (QWidget *parent = m_dialog->parentWidget())
            restore(parent->window());
        restore(m_dialog);
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
    }

    QDialog *m_dialog;
};

} // namespace

namespace ModalWindow {

void keepUp(QDialog *dialog)
{
    // A close button only; the fixed size takes the maximise button away where the window
    // manager draws one for a resizable window.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
        | Qt::MSWindowsFixedSizeDialogHint);
    new KeepUp(dialog);
}

} // namespace ModalWindow
