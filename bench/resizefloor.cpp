// The floor for the grip: the floor program, resized by the window manager from a press
// anywhere in it, as a window with a system frame would be from its corner.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>
#include <QWindow>

class Window : public QWidget
{
public:
    Window()
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.setGeometry(8, 8, 200, 105);
    QLabel label(QStringLiteral("Floor"), &window);
    label.setGeometry(0, 0, 200, 16);
    QPlainTextEdit text(&window);
    text.setGeometry(0, 16, 200, 80);
    window.show();
    return app.exec();
}
