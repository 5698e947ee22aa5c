// SPDX-License-Identifier: GPL-3.0-or-later
// The floor: the least Qt Widgets program that shows what a note shows. Plinnet is measured
// against it, so it must stay exactly this small.
//
// With --menu N it also pops up, on every release of Alt in its text, a menu built fresh with
// the items of the note menu and a submenu of N saved notes: the floor of the note menu.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {

class MenuOnAlt : public QObject
{
public:
    MenuOnAlt(QWidget *window, int notes)
        : QObject(window)
        , m_window(window)
        , m_notes(notes)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (!k->isAutoRepeat() && (k->key() == Qt::Key_Alt || k->key() == Qt::Key_Meta))
                popUp();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void popUp()
    {
        auto *menu = new QMenu(m_window);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction *hide = menu->addAction(QStringLiteral("Hide"));
        hide->setShortcut(QKeySequence(Qt::Key_F4));
        menu->addAction(QStringLiteral("Show"))->setVisible(false);
        menu->addAction(QStringLiteral("New Note"))->setShortcut(QKeySequence(Qt::Key_F2));
        QMenu *saved = menu->addMenu(QStringLiteral("Saved Notes"));
        saved->addAction(QStringLiteral("Delete All Saved Notes"));
        saved->addSeparator();
        for (int n = 1; n <= m_notes; ++n)
            saved->addAction(QStringLiteral("Saved note %1").arg(n));
        saved->menuAction()->setVisible(m_notes > 0);
        menu->addAction(QStringLiteral("Clear"))
            ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        menu->addAction(QStringLiteral("Rename"))->setShortcut(QKeySequence(Qt::Key_F3));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Close"));
        menu->setDefaultAction(hide);
        menu->popup(m_window->mapToGlobal(QPoint(2, 2)));
    }

    QWidget *m_window;
    int m_notes;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window.setGeometry(8, 8, 200, 105);
    QLabel label(QStringLiteral("Floor"), &window);
    label.setGeometry(0, 0, 200, 16);
    QPlainTextEdit text(&window);
    text.setGeometry(0, 16, 200, 89);
    if (argc == 3 && !std::strcmp(argv[1], "--menu"))
        text.installEventFilter(new MenuOnAlt(&window, std::atoi(argv[2])));
    window.show();
    return app.exec();
}
