// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the grip: the floor program, resizing itself as the mouse moves with its button
// held, one resize per motion, as a note follows its grip. With --system it hands the press to
// the window manager instead (startSystemResize), as a window with a system frame would from its
// corner: the older yardstick, kept for comparison.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>
#include <QWindow>

#include <cstring>

class Window : public QWidget
{
public:
    explicit Window(bool system)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
        , m_system(system)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (m_system) {
            windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
            return;
        }
        m_pressedAt = e->globalPosition().toPoint();
        m_sizeAtPress = size();
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (m_system || !(e->buttons() & Qt::LeftButton))
            return;
        const QPoint moved = e->globalPosition().toPoint() - m_pressedAt;
        resize(m_sizeAtPress + QSize(moved.x(), moved.y()));
    }

private:
    bool m_system;
    QPoint m_pressedAt;
    QSize m_sizeAtPress;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window(argc == 2 && !std::strcmp(argv[1], "--system"));
    window.setGeometry(8, 8, 200, 105);
    QLabel label(QStringLiteral("Floor"), &window);
    label.setGeometry(0, 0, 200, 16);
    QPlainTextEdit text(&window);
    text.setGeometry(0, 16, 200, 80);
    window.show();
    return app.exec();
}
